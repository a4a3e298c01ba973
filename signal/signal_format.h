// SPDX-License-Identifier: GPL-3.0-or-later
// The transmitted signal: a frame of 60 lines, each line 96 samples sent as 3 sync samples at
// 1200 Hz followed by 93 picture samples whose tone rises 1 Hz per grey level of each of the two
// picture rows the line carries, 1500 Hz for black up to 2010 Hz for white. The same frame is
// sent at either sample rate; only its duration changes.
#pragma once

#include <cstdint>

inline constexpr int kFrameLines = 60;
inline constexpr int kLineSamples = 96;
inline constexpr int kSyncSamples = 3;
inline constexpr int kPictureSamples = kLineSamples - kSyncSamples;
inline constexpr int kFrameSamples = kFrameLines * kLineSamples;
static_assert(kPictureSamples == 93 && kFrameSamples == 5760);

// 1.4 and 1.9 frames a second.
inline constexpr int32_t kLowRate = 8000;
inline constexpr int32_t kHighRate = 11025;

inline constexpr int kSyncFrequency = 1200;
inline constexpr int kBlackFrequency = 1500;
inline constexpr int kWhiteFrequency = 2010;
// Each line carries two picture rows; each adds its grey level (0..255) in hertz.
inline constexpr int kHertzPerGreyPerRow = 1;
static_assert(kBlackFrequency + 2 * 255 * kHertzPerGreyPerRow == kWhiteFrequency);

// The value of pi the signal's phase steps are computed with, in extended precision as the
// transmitter takes it; rounded to double it is the double nearest 3.1415926, as the receiver
// takes it. Both ends must use it rather than the true value, for the phases to match.
inline constexpr long double kSignalPi = 3.1415926L;
static_assert(static_cast<double>(kSignalPi) == 3.1415926);
