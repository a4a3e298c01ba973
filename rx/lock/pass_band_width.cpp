// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/pass_band_width.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDcSmoothing = 1.0 / 64;
// A share is decided once this many evaluations have been taken with a signal.
constexpr double kLeastEvaluations = 64;
constexpr double kHysteresisDb = 1;
// Below this mean power per sample, in squared 8-bit steps, there is no signal to judge.
constexpr double kLeastPower = 1;

using Floats = float __attribute__((vector_size(4 * sizeof(float))));
using UnalignedFloats =
    float __attribute__((vector_size(4 * sizeof(float)), aligned(4), may_alias));

// Measured on the station's own signal over pictures of every kind, clean and noisy, and
// through SSB filters of 1.8 and 2.4 kHz: a dark picture, whose tone spreads least, gives the
// least share on a wide path, about -45 dB at the lower rate and -41 dB at the higher one,
// and a narrow path's noise gives at most about -53 and -46 dB.
double narrowBelowDbFor(int32_t inputRate) {
    return inputRate > 9000 ? -43.5 : -48.5;
}

}  // namespace

PassBandWidth::PassBandWidth(int32_t inputRate)
    : narrowBelowDb_(narrowBelowDbFor(inputRate)),
      narrowBelow_(std::pow(10.0, (narrowBelowDb_ - kHysteresisDb) / 10)),
      wideAbove_(std::pow(10.0, (narrowBelowDb_ + kHysteresisDb) / 10)) {
    // Windowed sinc (Blackman): the whole band less a low-pass to kHighFromHz.
    const double cut = kHighFromHz / inputRate;
    for (int k = 0; k < 2 * kCentre + 1; ++k) {
        const int m = k - kCentre;
        const double sinc = m == 0 ? 2 * cut : std::sin(2 * kPi * cut * m) / (kPi * m);
        const double window = 0.42 + 0.5 * std::cos(kPi * m / (kCentre + 1)) +
                              0.08 * std::cos(2 * kPi * m / (kCentre + 1));
        taps_[k] = static_cast<float>((m == 0 ? 1.0 : 0.0) - sinc * window);
        quantisationHigh_ += taps_[k] * taps_[k] / 12.0;
    }
    keepAfter_[0] = 1;
    for (size_t n = 1; n < std::size(keepAfter_); ++n) {
        keepAfter_[n] = keepAfter_[n - 1] * (1 - 1 / kSpanEvaluations);
    }
}

void PassBandWidth::take(const uint8_t* samples, size_t count) {
    for (size_t done = 0; done < count;) {
        const size_t chunk = std::min(kChunk, count - done);
        takeChunk(samples + done, chunk);
        done += chunk;
    }
    if (evaluations_ < kLeastEvaluations || whole_ < kLeastPower * evaluations_) return;
    if (high_ < narrowBelow_ * whole_) narrow_ = true;
    if (high_ > wideAbove_ * whole_) narrow_ = false;
}

void PassBandWidth::takeChunk(const uint8_t* samples, size_t count) {
    float* input = input_ + kTaps - 1;
    for (size_t i = 0; i < count; ++i) input[i] = static_cast<float>(samples[i]) - 128;
    // The chunk's evaluations are summed alike, and decay as one.
    double high = 0, whole = 0;
    size_t at = untilNext_;
    int taken = 0;
    for (; at < count; at += kStride, ++taken) {
        const float* window = input_ + at;
        const double highPassed = highPass(window);
        const double centre = window[kCentre];
        dc_ += kDcSmoothing * (centre - dc_);
        high += highPassed * highPassed - quantisationHigh_;
        whole += (centre - dc_) * (centre - dc_);
    }
    untilNext_ = at - count;
    const double keep = keepAfter_[taken];
    high_ = keep * high_ + high;
    whole_ = keep * whole_ + whole;
    evaluations_ = keep * evaluations_ + taken;
    std::copy(input_ + count, input_ + count + kTaps - 1, input_);
}

float PassBandWidth::highPass(const float* window) const {
    // Four sums at once, so that each addition need not wait for the one before.
    Floats sums[4] = {};
    for (int k = 0; k < kTaps; k += 16) {
        for (int part = 0; part < 4; ++part) {
            sums[part] += *reinterpret_cast<const UnalignedFloats*>(window + k + 4 * part) *
                          *reinterpret_cast<const Floats*>(taps_ + k + 4 * part);
        }
    }
    const Floats sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

double PassBandWidth::highShareDb() const {
    if (whole_ <= 0) return 0;
    return 10 * std::log10(std::max(high_ / whole_, 1e-7));
}
