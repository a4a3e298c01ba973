// SPDX-License-Identifier: GPL-3.0-or-later
// The picture reconstruction written out step by step: what the fast code must equal byte for
// byte, and what the benchmarks time it against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rx/rx_picture.h"

namespace reference {

// The reconstruction step by step as the operator's settings define it: every entry written at
// three columns of its row, each followed by the three averaged bytes of the row below.
inline void reconstructStepByStep(std::vector<uint8_t>& storage, const std::vector<float>& entries,
                                  const PictureSettings& state) {
    if (state.slant <= 0) return;
    uint8_t* origin = storage.data() + kRxGuardBytes + kRxLeadInBytes;
    auto byte = [&](int64_t row, int64_t column) -> uint8_t& {
        return origin[row * kRxRowBytes + column];
    };
    size_t p = 0;
    for (int64_t r = 1; r <= 2 * state.lineCount; r += 2) {
        for (int64_t n = state.slant; n >= 1; n -= 3) {
            const uint8_t v = greyLevel(entries[p++], state.contrast, state.brightness);
            const int64_t k = (n + 1) / 3;
            byte(r, k) = v;
            byte(r, k - 1) = v;
            byte(r, k - 2) = v;
            for (int64_t j = k; j >= k - 2; --j) {
                const int sum = byte(r, j) + byte(r - 2, j);
                byte(r - 1, j) = static_cast<uint8_t>(std::nearbyint(sum / 2.0));
            }
        }
    }
}

}  // namespace reference
