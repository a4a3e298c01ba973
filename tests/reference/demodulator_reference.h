// SPDX-License-Identifier: GPL-3.0-or-later
// The frame demodulator written out step by step, sample by sample, with no blocks, padding or
// oscillator table: what the fast code must equal bit for bit, and what the benchmarks time it
// against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rx/demodulator.h"
#include "rx/filter_coefficients.h"

namespace reference {

inline double sumOfTaps(const FilterTaps& taps, const float* x) {
    double sum = taps[0] * x[0];
    for (int k = 1; k < kFilterTaps; ++k) sum += taps[k] * x[k];
    return sum;
}

// The chain written out sample by sample, with no blocks, padding or oscillator table.
// earlierScaled is ScaledInput as earlier frames left it: the look-ahead beyond the frame.
inline std::vector<float> plainChain(const std::vector<uint8_t>& input,
                                     const DemodulatorSettings& state,
                                     const std::vector<float>& earlierScaled) {
    const int32_t n = state.frameLength + 1;
    std::vector<float> scaled(n + 23, 0.0f), high(n), mixSin(n + 23, 0.0f), mixCos(n + 23, 0.0f);
    std::vector<float> lowSin(n), lowCos(n), demod(3 * n, 0.0f);
    for (size_t i = n; i < scaled.size() && i < earlierScaled.size(); ++i) {
        scaled[i] = earlierScaled[i];
    }
    for (int32_t i = 0; i < n; ++i) scaled[i] = 24.0f * input[i];
    for (int32_t i = 0; i < n; ++i)
        high[i] = static_cast<float>(sumOfTaps(kHighPassTaps, &scaled[i]));
    double phase = 0;
    for (int32_t i = 0; i < n; ++i) {
        phase = phase + (2 * 3.1415926 * state.ncoFrequency) / state.inputRate;
        if (phase > 2 * 3.1415926) phase = phase - 2 * 3.1415926;
        mixSin[i] = static_cast<float>(std::sin(phase) * high[i]);
        mixCos[i] = static_cast<float>(std::cos(phase) * high[i]);
    }
    const FilterTaps& taps = lowPassTapsFor(state.lowPassCutoff);
    for (int32_t i = 0; i < n; ++i) {
        lowSin[i] = static_cast<float>(sumOfTaps(taps, &mixSin[i]));
        lowCos[i] = static_cast<float>(sumOfTaps(taps, &mixCos[i]));
    }
    for (int32_t i = 1; i < n; ++i) {
        const double numerator =
            double{lowSin[i - 1]} * lowCos[i] - double{lowCos[i - 1]} * lowSin[i];
        const double denominator = double{lowSin[i]} * lowSin[i] + double{lowCos[i]} * lowCos[i];
        demod[3 * i] = demod[3 * i + 1] = demod[3 * i + 2] =
            static_cast<float>(numerator / denominator);
    }
    return demod;
}

}  // namespace reference
