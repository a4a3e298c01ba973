// SPDX-License-Identifier: GPL-3.0-or-later
// The subcarrier synthesis as the algorithm states it, every step in extended precision and the
// sine taken directly: what the fast code must equal sample for sample, and what the benchmarks
// time it against. The right samples keep `untouched`.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "signal/signal_format.h"
#include "tx/tx_picture.h"

namespace reference {

// The frame as the algorithm states it, every step in extended precision and the sine taken
// directly.
inline std::vector<int16_t> plainFrame(int16_t untouched, const TxPicture& picture, int32_t rate) {
    std::vector<int16_t> frames(2 * kFrameSamples, untouched);
    float phase = 0;
    int n = 0;
    for (int k = 0; k < 60; ++k) {
        for (int p = 95; p >= 0; --p) {
            const int f =
                p >= 93 ? 1200
                        : 1500 + picture.cells[119 - 2 * k][p] + picture.cells[118 - 2 * k][p];
            const long double step = (3.1415926L * 2 * f) / rate;
            phase = static_cast<float>(static_cast<long double>(phase) + step);
            if (phase > 6.2831852L) phase = static_cast<float>(phase - 6.2831852L);
            frames[2 * n++] = static_cast<int16_t>(
                std::nearbyint(8000 * std::sin(static_cast<long double>(phase))));
        }
    }
    return frames;
}

}  // namespace reference
