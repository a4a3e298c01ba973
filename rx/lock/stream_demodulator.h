// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's continuous demodulator for the locked chain: the same high-pass, mixer and
// low-pass filters as the frame demodulator, run as one stream whose filter state and
// oscillator carry on from one call to the next, with the filters' delay taken out. Output j is
// the instantaneous frequency, in Hz, of input sample j (the phase step from sample j - 1 to j),
// available once sample j + kLookAhead has arrived. Pure signal code: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rx/filter_coefficients.h"
#include "rx/lock/wide_band_power.h"
#include "signal/operating_values.h"

// In place of the high-pass and a low-pass: the analytic signal of the input, which keeps what
// the signal carries up to one sample per pixel, shown mixed with the widest low-pass's output.
inline constexpr int32_t kFullBand = 4000;

class StreamDemodulator {
  public:
    // Samples past the newest output that the filters have already read.
    static constexpr int kLookAhead = 22;

    explicit StreamDemodulator(int32_t inputRate);

    // 800, 1200 or 1500 Hz, or kFullBand; takes effect from the next sample on, without a gap.
    void setLowPass(int32_t cutoff) { lowPassCutoff_ = cutoff; }
    int32_t lowPass() const { return lowPassCutoff_; }
    // With kFullBand, the share (0..1) of the full band's frequencies in the output, the rest
    // the widest low-pass's.
    void setFullBandShare(float share) { fullBandShare_ = share; }
    // The oscillator frequency the samples are mixed with, chosen for the rate so that its
    // table repeats after a whole number of samples.
    double oscillatorFrequency() const { return oscillatorFrequency_; }
    int32_t inputRate() const { return inputRate_; }

    // Demodulates count unsigned 8-bit samples and appends one frequency per input sample to
    // frequencies (none for the first kLookAhead samples of the stream), and the in-band power
    // of every block of kPowerBlock outputs to power. When widest is given and the low-pass in
    // use is another one, the same frequencies through the widest low-pass are appended to
    // it, from the same high-pass and mixer.
    void process(const uint8_t* samples, size_t count, std::vector<float>& frequencies,
                 WideBandPower& power, std::vector<float>* widest = nullptr);

  private:
    // Samples demodulated at a time, however many a call brings: the filters' state and
    // outputs stay in fixed buffers.
    static constexpr size_t kChunk = 256;
    static constexpr size_t kHistory = kFilterTaps - 1;
    // Inputs kept behind each chunk: those the high-pass reads, and the farther ones the full
    // band's quadrature reads.
    static constexpr size_t kInputHistory = 3 * (kFilterTaps / 2) - 2;
    void processChunk(const uint8_t* samples, size_t count, std::vector<float>& frequencies,
                      WideBandPower& power, std::vector<float>* widest);

    int32_t inputRate_;
    int32_t lowPassCutoff_ = kDefaultLowPassCutoff;
    float fullBandShare_ = 1;
    double oscillatorFrequency_;
    double hertzPerRadian_;
    std::vector<float> oscillatorSin_, oscillatorCos_;
    size_t oscillatorPeriod_ = 1;
    size_t oscillatorIndex_ = 0;
    float inputOffset_ = 0;
    // The chunk's inputs as signed levels and its mixer products, each after those of the
    // chunks before that its filters read.
    float input_[kInputHistory + kChunk] = {};
    float mixSin_[kHistory + kChunk] = {};
    float mixCos_[kHistory + kChunk] = {};
    // One low-pass after the mixer (or the full band's analytic signal): its outputs, with the
    // last one of the chunk before first.
    struct LowPassed {
        float sin[kChunk + 1] = {};
        float cos[kChunk + 1] = {};
    };
    LowPassed chosen_, widest_, fullBand_;
    // The widest low-pass's frequencies with the full band, when no one asked for them.
    float widestFrequencies_[kChunk] = {};
    int64_t outputsToDrop_ = kLookAhead;
};
