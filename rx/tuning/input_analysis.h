// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning aids' view of the receiver's input: every fifteenth of a second, the spectrum of
// the latest 1024 samples (Hann window) as levels of fixed 12 Hz bands from 0 to 3 kHz, and
// the peak level of the samples since the slice before, with clipping marked where a sample
// reached an end of the 8-bit range (0 or 255): there the input cannot tell a peak from one
// cut off, and with three to six samples to a cycle of the signal a flattened top is often a
// single sample. Levels are in dB against a full-scale sine, which reads 0 dB. Pure signal
// code: no I/O.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "rx/tuning/fft.h"

inline constexpr int kTuningBands = 250;
inline constexpr double kTuningBandHertz = 12;
inline constexpr double kTuningTopHertz = kTuningBands * kTuningBandHertz;
inline constexpr int kTuningSlicesPerSecond = 15;
inline constexpr size_t kTuningWindow = 1024;
// The lowest level shown; an empty band reads this.
inline constexpr float kTuningFloorDb = -100;

struct InputLevel {
    // The largest distance of a sample from the midpoint 128, as a fraction of 128.
    float peak = 0;
    bool clipped = false;
};

class InputAnalyser {
  public:
    using SliceHandler = std::function<void(const float* bandLevelsDb, const InputLevel& level)>;

    explicit InputAnalyser(int32_t inputRate);
    int32_t inputRate() const { return inputRate_; }
    // Samples between two slices: a fifteenth of a second, rounded.
    size_t sliceSamples() const { return sliceSamples_; }

    // Takes count unsigned 8-bit samples; calls onSlice with kTuningBands levels for each
    // slice completed. The slice's spectrum covers the latest kTuningWindow samples, zeros
    // before the first.
    void analyse(const uint8_t* samples, size_t count, const SliceHandler& onSlice);

  private:
    void finishSlice(const SliceHandler& onSlice);

    int32_t inputRate_;
    size_t sliceSamples_;
    Fft fft_;
    std::vector<float> window_;
    // For each band, the first and one past the last spectrum bin it takes the largest of.
    std::vector<size_t> bandFirst_, bandEnd_;
    std::vector<float> recent_;
    size_t next_ = 0;
    size_t sliceFill_ = 0;
    InputLevel level_;
    std::vector<std::complex<float>> spectrum_;
    std::vector<float> bands_;
    float fullScalePower_;
};
