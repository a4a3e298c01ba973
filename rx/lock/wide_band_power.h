// SPDX-License-Identifier: GPL-3.0-or-later
// In-band power of the received signal, measured through the widest low-pass filter so that
// the whole picture band passes at nearly one gain: per block of kPowerBlock demodulated
// samples, the mean of |z|^2 and of |z|^4 of the complex baseband z, taken at every
// kPowerStride-th sample. The block means tell silence from signal; their moments give the
// signal-to-noise ratio of a constant-envelope tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The widest of the demodulator's low-pass filters.
inline constexpr int32_t kWidestLowPass = 1500;

inline constexpr int kPowerBlock = 32;
inline constexpr int kPowerStride = 8;

struct WideBandPower {
    // Block b covers demodulated samples kPowerBlock * b .. kPowerBlock * (b + 1) - 1.
    std::vector<float> meanSquare;
    std::vector<float> meanFourth;
    // Sums of the block being filled.
    double partialSquare = 0;
    double partialFourth = 0;
    int partialCount = 0;
};
