// SPDX-License-Identifier: GPL-3.0-or-later
// Faults a radio path adds to recorded 8-bit samples, each on its own: a slow swing of the
// level (AM, a slow fade), a steady whistle (another station's carrier beating in the pass
// band), and clicks (impulse noise). Each works on the samples as received, around the
// middle value 128, and keeps them in 0..255.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace path_faults {

inline uint8_t clampedSample(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The level swings by +-depth (a share of it) at hz.
inline void slowSwing(std::vector<uint8_t>& samples, double depth, double hz, int32_t rate) {
    const double pi = 3.14159265358979323846;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double gain = 1 + depth * std::sin(2 * pi * hz * static_cast<double>(n) / rate);
        samples[n] = clampedSample(128 + gain * (samples[n] - 128.0));
    }
}

// A steady tone of the given peak amplitude, in steps of the 8-bit input.
inline void whistle(std::vector<uint8_t>& samples, double hz, double amplitude, int32_t rate) {
    const double pi = 3.14159265358979323846;
    for (size_t n = 0; n < samples.size(); ++n) {
        samples[n] = clampedSample(
            samples[n] + amplitude * std::sin(2 * pi * hz * static_cast<double>(n) / rate));
    }
}

// A click every `every` samples from `first` on: a few samples driven to the limits.
inline void clicks(std::vector<uint8_t>& samples, size_t first, size_t every) {
    constexpr uint8_t kShape[] = {255, 0, 255, 0};
    for (size_t at = first; at + sizeof kShape <= samples.size(); at += every) {
        std::copy(std::begin(kShape), std::end(kShape), samples.begin() + at);
    }
}

}  // namespace path_faults
