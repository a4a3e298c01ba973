// SPDX-License-Identifier: GPL-3.0-or-later
// A steady tone as the sound card's 8-bit input gives it: 128 + amplitude x 127.5 x sin, where
// amplitude 1 is full scale; louder tones are cut flat at 0 and 255, as an overdriven input is.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

inline std::vector<uint8_t> eightBitTone(int rate, double hertz, double amplitude, size_t count) {
    std::vector<uint8_t> samples(count);
    for (size_t n = 0; n < count; ++n) {
        const double value =
            128 + amplitude * 127.5 *
                      std::sin(2 * std::numbers::pi * hertz * static_cast<double>(n) / rate);
        samples[n] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
    return samples;
}
