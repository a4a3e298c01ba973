// SPDX-License-Identifier: GPL-3.0-or-later
// A recording read ahead in pieces of one size, on a thread of its own where that is safe, so
// that reading, decoding and resampling it overlaps receiving it. Each piece is exactly what
// readSamples would have given for it at that point, its end and its errors included: the
// reader is read in the same pieces, in turn. A recording whose decoder can print, or one on
// standard input, which may wait for ever, is read on the caller's thread when asked. At most
// kMostReady pieces are read ahead; the reading thread is woken again once half of them are
// taken, and never preempts the caller (it is batch work).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/sound_file.h"

class SoundReadAhead {
  public:
    // A few seconds of sound, small beside the program itself.
    static constexpr size_t kMostReady = 64;

    // The reader is not touched by anyone else while this lives.
    SoundReadAhead(SoundFileReader& reader, int64_t pieceSamples);
    ~SoundReadAhead();
    SoundReadAhead(const SoundReadAhead&) = delete;
    SoundReadAhead& operator=(const SoundReadAhead&) = delete;

    // The next piece into out (room for pieceSamples): as SoundFileReader::readSamples, and 0
    // after the last.
    int64_t next(uint8_t* out, std::string& error);

  private:
    struct Piece {
        std::vector<uint8_t> samples;
        int64_t got = 0;
        std::string error;
    };
    void run();

    SoundFileReader& reader_;
    const int64_t pieceSamples_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> ready_;
    // The samples of pieces taken, kept for the next pieces read.
    std::vector<std::vector<uint8_t>> spare_;
    bool ending_ = false;
    // The last piece has been read.
    bool over_ = false;
    std::thread thread_;
};
