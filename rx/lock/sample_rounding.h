// SPDX-License-Identifier: GPL-3.0-or-later
// Sample positions to whole samples, as std::lround and std::floor give them, without the
// library's calls, which the lock makes several times a line: for positions that a 64-bit
// sample count holds.
#pragma once

#include <cstdint>

// The halves go either way from line to line: counted rather than branched on.
inline int64_t nearestSample(double position) {
    const auto whole = static_cast<int64_t>(position);
    const double rest = position - static_cast<double>(whole);
    return whole + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5);
}

inline int64_t sampleBelow(double position) {
    const auto whole = static_cast<int64_t>(position);
    return static_cast<double>(whole) > position ? whole - 1 : whole;
}
