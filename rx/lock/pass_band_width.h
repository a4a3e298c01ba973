// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the received signal has come through a narrow pass band, as an SSB receiver's. The
// tone as sent changes its frequency at every sample, between the sync's 1200 Hz and the
// picture's 1500 to 2010 Hz, which spreads a steady share of its power well above 3 kHz; a
// receiver's 2.4 or 1.8 kHz filter takes that share away, together with the noise there. So the
// power above kHighFromHz, less what the input's 8-bit steps put there, is compared with the
// whole power: a ratio that the level, the fading and the mistuning leave alone, and that the
// noise of a wide path only raises, while a narrow receiver narrows its noise too. Read from
// every kStride-th sample, over about kSpanEvaluations of them. Pure signal code: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

class PassBandWidth {
  public:
    // Where the high band begins: past the upper edge of any SSB filter, below that of the
    // sender's tone.
    static constexpr double kHighFromHz = 2900;
    explicit PassBandWidth(int32_t inputRate);

    void take(const uint8_t* samples, size_t count);
    // The high band's share of the power over the samples taken lately, in dB; 0 before any
    // signal.
    double highShareDb() const;
    // The share below which the band is narrow, with a decibel of hysteresis either side.
    double narrowBelowDb() const { return narrowBelowDb_; }
    // Known once enough samples with a signal have been taken; false until then.
    bool narrow() const { return narrow_; }

  private:
    // A high-pass of 63 taps about tap 31, the last tap 0 so that it reads four at a time. The
    // stride shares no factor with the line's 96 samples, so that it reads every place in it.
    static constexpr int kTaps = 64;
    static constexpr int kCentre = 31;
    static constexpr int kStride = 13;
    static constexpr double kSpanEvaluations = 256;
    static constexpr size_t kChunk = 256;
    void takeChunk(const uint8_t* samples, size_t count);
    // The high-passed input at the window's tap kCentre.
    float highPass(const float* window) const;

    double narrowBelowDb_;
    // The shares, as ratios, below which the band turns narrow and above which it turns wide.
    double narrowBelow_, wideAbove_;
    alignas(16) float taps_[kTaps] = {};
    // The chunk's inputs as signed levels, after the last kTaps - 1 before it.
    float input_[kTaps - 1 + kChunk] = {};
    size_t untilNext_ = 0;
    double dc_ = 0;
    // What the 8-bit input's rounding alone gives the high band, which is taken out.
    double quantisationHigh_ = 0;
    // Decaying sums of the high band's power and of the whole power, and of the evaluations.
    double high_ = 0, whole_ = 0, evaluations_ = 0;
    // What the sums keep after n more evaluations.
    double keepAfter_[kChunk / kStride + 2];
    bool narrow_ = false;
};
