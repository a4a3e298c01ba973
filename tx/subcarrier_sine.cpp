// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/subcarrier_sine.h"

#include <algorithm>
#include <cmath>

namespace {

// The true value of pi, for evaluating the sine itself.
constexpr double kPi = 3.14159265358979323846;

// Below this distance of the scaled sine from a half-integer the fast sine cannot settle the
// rounding, and the extended-precision sine decides. The fast sine is within 1e-9 of the
// scaled value, so the margin leaves ample room.
constexpr double kTieMargin = 1e-7;

// Round half to even in the default rounding mode, for |x| < 2^51: adding 1.5 * 2^52 leaves
// no fraction bits.
double roundHalfEven(double x) {
    constexpr double kShift = 0x1.8p52;
    return (x + kShift) - kShift;
}

// sin(y) for |y| <= pi/2: the Taylor series up to y^17, whose remainder is below 5e-14 there,
// summed in pairs of terms to shorten the chain of dependent operations.
double sineNearZero(double y) {
    const double z = y * y;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double low =
        (-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0));
    const double high = (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)) +
                        z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0));
    return y + y * z * (low + z4 * high);
}

// sin(x) for 0 <= x <= 2 pi, free of branches, whose outcome would be a coin toss per sample.
// Taking off a turn and folding about pi/2 subtract numbers within a factor of two of each
// other, which is exact, so the only reduction error is that of kPi itself.
double fastSine(double x) {
    const double turns = roundHalfEven(x * (1 / (2 * kPi)));
    const double y = x - turns * (2 * kPi);
    const double size = std::fabs(y);
    const double folded = std::min(size, kPi - size);
    return std::copysign(sineNearZero(folded), y);
}

int16_t extendedSample(float phase) {
    return static_cast<int16_t>(
        std::nearbyint(kSubcarrierAmplitude * std::sin(static_cast<long double>(phase))));
}

int16_t sampleOf(float phase) {
    // Phases of pictures with grey levels 0 to 255 never leave this range; others may.
    if (!(phase >= 0 && phase <= 2 * kPi)) return extendedSample(phase);
    const double scaled = kSubcarrierAmplitude * fastSine(phase);
    const double rounded = roundHalfEven(scaled);
    if (std::fabs(scaled - rounded) > 0.5 - kTieMargin) return extendedSample(phase);
    return static_cast<int16_t>(rounded);
}

}  // namespace

void writeSineSamples(const float* phases, int count, int16_t* stereoFrames) {
    for (int n = 0; n < count; ++n) stereoFrames[2 * n] = sampleOf(phases[n]);
}
