// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/tuning/input_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns a stream of 8-bit samples into periodic band levels. analyse puts centred samples in a
// ring and tracks their peak and clipping; when a slice is full, finishSlice windows the ring,
// transforms it and hands the levels to the caller's handler. The ring carries on across slices
// and calls, so successive spectra overlap wherever a slice is shorter than the window.
constexpr float kMidpoint = 128;
constexpr float kFullScaleAmplitude = 127.5f;

}  // namespace

InputAnalyser::InputAnalyser(int32_t inputRate)
    : inputRate_(inputRate),
      sliceSamples_(static_cast<size_t>(
          std::lround(static_cast<double>(inputRate) / kTuningSlicesPerSecond))),
      fft_(kTuningWindow),
      window_(kTuningWindow),
      bandFirst_(kTuningBands),
      bandEnd_(kTuningBands),
      recent_(kTuningWindow, 0.0f),
      spectrum_(kTuningWindow),
      bands_(kTuningBands) {
    for (size_t n = 0; n < kTuningWindow; ++n) {
        window_[n] = static_cast<float>(
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / kTuningWindow));
    }
    // A full-scale sine's bin under a Hann window: amplitude x N / 4.
    const float peakBin = kFullScaleAmplitude * static_cast<float>(kTuningWindow) / 4;
    fullScalePower_ = peakBin * peakBin;

    const double binHertz = static_cast<double>(inputRate) / kTuningWindow;
    const size_t lastBin = kTuningWindow / 2;
    for (int band = 0; band < kTuningBands; ++band) {
        const double low = band * kTuningBandHertz;
        const double high = low + kTuningBandHertz;
        // Rounding both edges up gives neighbouring bands no shared bin. At 8000 Hz a bin is
        // 7.8125 Hz wide, so band 0 takes bins 0 and 1, and band 1 (12 to 24 Hz) takes bins 2 and
        // 3.
        size_t first = static_cast<size_t>(std::ceil(low / binHertz));
        size_t end = static_cast<size_t>(std::ceil(high / binHertz));
        if (end <= first) {
            // Bins wider than a band: the band shows the bin nearest its middle.
            first = static_cast<size_t>(std::lround((low + high) / 2 / binHertz));
            end = first + 1;
        }
        // At low input rates the top bands lie above half the rate; they are held to the last bin,
        // so the mirrored upper half of the spectrum is not read.
        bandFirst_[band] = std::min(first, lastBin);
        bandEnd_[band] = std::min(end, lastBin + 1);
    }
}

void InputAnalyser::analyse(const uint8_t* samples, size_t count, const SliceHandler& onSlice) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t sample = samples[i];
        const float centred = static_cast<float>(sample) - kMidpoint;
        recent_[next_] = centred;
        next_ = (next_ + 1) % kTuningWindow;
        level_.peak = std::max(level_.peak, std::fabs(centred) / kMidpoint);
        if (sample == 0 || sample == 255) level_.clipped = true;
        if (++sliceFill_ == sliceSamples_) finishSlice(onSlice);
    }
}

void InputAnalyser::finishSlice(const SliceHandler& onSlice) {
    // recent_ starts at next_ with the oldest sample.
    for (size_t n = 0; n < kTuningWindow; ++n) {
        spectrum_[n] = {window_[n] * recent_[(next_ + n) % kTuningWindow], 0.0f};
    }
    fft_.transform(spectrum_);
    for (int band = 0; band < kTuningBands; ++band) {
        float power = 0;
        for (size_t bin = bandFirst_[band]; bin < bandEnd_[band]; ++bin) {
            // std::norm is the squared magnitude, hence the factor 10 and the squared reference in
            // the dB formula below.
            power = std::max(power, std::norm(spectrum_[bin]));
        }
        bands_[band] = power > 0
                           ? std::max(kTuningFloorDb, 10 * std::log10(power / fullScalePower_))
                           : kTuningFloorDb;
    }
    // The handler gets a pointer into bands_, which the next slice overwrites, so it must copy
    // levels it wants to keep. It runs before level_ is reset.
    onSlice(bands_.data(), level_);
    sliceFill_ = 0;
    level_ = InputLevel{};
}
