// SPDX-License-Identifier: GPL-3.0-or-later
// The demodulator's four fixed filters: 24 taps each, output i = sum over k of tap[k] * x[i + k].
// Offsets 1..23 are symmetric about 12; offset 0 carries a lone tap without a mirror at 24.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kFilterTaps = 24;
using FilterTaps = std::array<double, kFilterTaps>;

// Removes the constant offset of the unsigned samples; -3 dB near 874 Hz at 8000 samples/s.
inline constexpr FilterTaps kHighPassTaps = {
    0.001581907, 1.516175e-05, 0.00147775,  0.004943087, 0.009550849, 0.0119926,
    0.006898684, -0.01104051,  -0.04390517, -0.08800265, -0.1337125,  -0.1684016,
    0.8183931,   -0.1684016,   -0.1337125,  -0.08800265, -0.04390517, -0.01104051,
    0.006898684, 0.0119926,    0.009550849, 0.004943087, 0.00147775,  1.516175e-05,
};

inline constexpr FilterTaps kLowPass800Taps = {
    0.001581907, 0.003066445, 0.007039202, 0.01281392, 0.02040951,  0.02961745,
    0.03999261,  0.05087924,  0.06147124,  0.07090001, 0.0783378,   0.08310164,
    0.08474187,  0.08310164,  0.0783378,   0.07090001, 0.06147124,  0.05087924,
    0.03999261,  0.02961745,  0.02040951,  0.01281392, 0.007039202, 0.003066445,
};

inline constexpr FilterTaps kLowPass1200Taps = {
    -0.002142334, -0.00102643,   -0.002675909, -0.004480064, -0.004731198, -0.0008056217,
    0.01003923,   0.02941216,    0.0565826,    0.08794469,   0.1175767,    0.1388599,
    0.1466081,    0.1388599,     0.1175767,    0.08794469,   0.0565826,    0.02941216,
    0.01003923,   -0.0008056217, -0.004731198, -0.004480064, -0.002675909, -0.00102643,
};

inline constexpr FilterTaps kLowPass1500Taps = {
    0.001581907, 2.274398e-05, 0.002058987, 0.005337002, 0.005098273, -0.004715029,
    -0.02300267, -0.0347252,   -0.01586415, 0.04848041,  0.145768,    0.2355067,
    0.2720697,   0.2355067,    0.145768,    0.04848041,  -0.01586415, -0.0347252,
    -0.02300267, -0.004715029, 0.005098273, 0.005337002, 0.002058987, 2.274398e-05,
};

// The low-pass filter for a lowPassCutoff of 800, 1200 or 1500 Hz; any other value, which the
// controls never set, gets the default 1200 Hz filter.
constexpr const FilterTaps& lowPassTapsFor(int32_t lowPassCutoff) {
    if (lowPassCutoff == 800) return kLowPass800Taps;
    if (lowPassCutoff == 1500) return kLowPass1500Taps;
    return kLowPass1200Taps;
}
