// SPDX-License-Identifier: GPL-3.0-or-later
// What the receive commands' summary lines say of the lock: the frame in which it was first
// reached, what it measured, how many of the pictures written had lines laid through a fade,
// and where the frame came from, e.g. "; locked in frame 1, clock +12 ppm, tuning -3 Hz,
// SNR 27 dB; 2 of them through fades; framed by the signal's frame mark", or "; no lock"; and
// their line for each picture written. Through a narrow pass band, where the mistuning is not
// read, "narrow band, tuning not read" stands for "tuning -3 Hz".
#pragma once

#include <cstdint>
#include <string>

#include "rx/lock/line_lock.h"

// receiver may be null (no sound was received). Frames are counted from 1 in frameLength
// samples of the received stream.
std::string lockSummary(const LineLockReceiver* receiver, int32_t frameLength);

// A picture written, for its line: "2026-12-25T23:55:01Z DIR/frame-00001.bmp, locked, clock
// +12 ppm, tuning -3 Hz, SNR 27 dB" ("holding" for "locked" while the lock holds through a fade,
// "searching" alone while there is no lock; "lock off" for a null receiver); utcSeconds: the time
// it was written, in seconds since 1970.
std::string pictureLine(int64_t utcSeconds, const std::string& path,
                        const LineLockReceiver* receiver);
