// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/pass_band_width.h"

#include <algorithm>
#include <cmath>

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
    : narrowBelowDb_(narrowBelowDbFor(inputRate)), history_(kTaps - 1, 0.0f) {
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
}

void PassBandWidth::take(const uint8_t* samples, size_t count) {
    const size_t kept = history_.size();
    history_.resize(kept + count);
    for (size_t i = 0; i < count; ++i) history_[kept + i] = static_cast<float>(samples[i]) - 128;
    size_t at = static_cast<size_t>(untilNext_);
    for (; at < count; at += kStride) evaluate(history_.data() + at);
    untilNext_ = static_cast<int>(at - count);
    history_.erase(history_.begin(), history_.end() - (kTaps - 1));
}

void PassBandWidth::evaluate(const float* window) {
    Floats sum =
        *reinterpret_cast<const UnalignedFloats*>(window) * *reinterpret_cast<const Floats*>(taps_);
    for (int k = 4; k < kTaps; k += 4) {
        sum += *reinterpret_cast<const UnalignedFloats*>(window + k) *
               *reinterpret_cast<const Floats*>(taps_ + k);
    }
    const double high = (sum[0] + sum[1]) + (sum[2] + sum[3]);
    const double centre = window[kCentre];
    dc_ += kDcSmoothing * (centre - dc_);
    const double whole = (centre - dc_) * (centre - dc_);
    constexpr double keep = 1 - 1 / kSpanEvaluations;
    high_ = keep * high_ + high * high - quantisationHigh_;
    whole_ = keep * whole_ + whole;
    evaluations_ = keep * evaluations_ + 1;
    if (evaluations_ < kLeastEvaluations || whole_ < kLeastPower * evaluations_) return;
    const double share = highShareDb();
    if (share < narrowBelowDb_ - kHysteresisDb) narrow_ = true;
    if (share > narrowBelowDb_ + kHysteresisDb) narrow_ = false;
}

double PassBandWidth::highShareDb() const {
    if (whole_ <= 0) return 0;
    return 10 * std::log10(std::max(high_ / whole_, 1e-7));
}
