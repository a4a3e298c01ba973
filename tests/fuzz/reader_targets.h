// SPDX-License-Identifier: GPL-3.0-or-later
// One input given to each of kora's readers in turn: as a sound file (at its own rate and
// resampled for the other station rate), as a stream on standard input through a pipe, as raw
// samples of a layout its first byte chooses, and as a picture to transmit. Each reader is
// read to its end, or to a bound no input of kMaxInputBytes can honestly reach.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// skipped: MPEG sound through a pipe, where libsndfile 1.2.0 reads four bytes before a buffer
// of its own as it opens any stream, damaged or not, which the sanitizers report at once.
enum class Reading { refused, whole, damaged, runaway, skipped };

inline constexpr std::array<const char*, 5> kReaderNames = {
    "sound file", "sound file at 11025", "sound through a pipe", "raw samples", "picture"};

struct ReaderTally {
    // Per reader, per Reading.
    std::array<std::array<int64_t, 5>, kReaderNames.size()> outcomes{};
};

// The reader running now and since when (steady clock, nanoseconds), for a watchdog.
struct ReaderProgress {
    std::atomic<int> reader{-1};
    std::atomic<int64_t> startedAt{0};
};

// Runs the input, already written to path, through every reader; the runaways found, each
// named with its reader.
std::vector<std::string> readEverywhere(const std::string& path, const std::vector<uint8_t>& bytes,
                                        ReaderTally& tally, ReaderProgress& progress);
