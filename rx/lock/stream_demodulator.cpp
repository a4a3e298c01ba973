// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/stream_demodulator.h"

#include <algorithm>
#include <cmath>

#include "rx/filter_coefficients.h"
#include "rx/lock/demodulator_kernels.h"
#include "signal/signal_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kHistory = kFilterTaps - 1;
// The high-pass and a low-pass each delay by half their taps less one.
constexpr size_t kFilterDelay = 2 * (kFilterTaps / 2 - 1);
// Inputs the full band's quadrature reads behind this call's, so that its outputs stand where
// the low-passes' do.
constexpr size_t kFullBandHistory = kFilterDelay + kFilterTaps / 2;
constexpr float kOffsetSmoothing = 1.0f / 4096;
// The oscillator sits in the middle of the band from the sync tone to white.
constexpr double kWantedOscillator = (kSyncFrequency + kWhiteFrequency) / 2.0;
constexpr int kLongestOscillatorTable = 64;
// Periods of the oscillator held in its table, so that long stretches read it without wrapping.
constexpr int kTableRepeats = 128;

using Floats = float __attribute__((vector_size(4 * sizeof(float))));
using UnalignedFloats =
    float __attribute__((vector_size(4 * sizeof(float)), aligned(4), may_alias));
constexpr size_t kFloatLanes = 4;

const FloatTaps kHighPass = floatTaps(kHighPassTaps);
const FloatTaps kLowPass800 = floatTaps(kLowPass800Taps);
const FloatTaps kLowPass1200 = floatTaps(kLowPass1200Taps);
const FloatTaps kLowPass1500 = floatTaps(kLowPass1500Taps);

// A Hilbert transformer about tap 12, windowed: out[p] is the quadrature of x[p + 12].
FloatTaps hilbertTaps() {
    FloatTaps out{};
    for (int m = 1; m < kFilterTaps / 2; m += 2) {
        const double window =
            0.42 + 0.5 * std::cos(kPi * m / 12) + 0.08 * std::cos(2 * kPi * m / 12);
        const double tap = 2 / (kPi * m) * window;
        out.at[12 + m] = static_cast<float>(-tap);
        out.at[12 - m] = static_cast<float>(tap);
    }
    return out;
}

const FloatTaps kHilbert = hilbertTaps();

const FloatTaps& lowPassFor(int32_t cutoff) {
    if (cutoff == 800) return kLowPass800;
    if (cutoff == 1500) return kLowPass1500;
    return kLowPass1200;
}

Floats load(const float* at) {
    return *reinterpret_cast<const UnalignedFloats*>(at);
}

// One output of a filter taken four taps at a time: its additions in another order than
// filter's, which a power estimate does not mind.
float quickTapSum(const float* x, const FloatTaps& taps) {
    Floats acc = load(taps.at) * load(x);
    for (int k = kFloatLanes; k < kFilterTaps; k += kFloatLanes)
        acc += load(taps.at + k) * load(x + k);
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Keeps the last kHistory values of a filter input for the next call.
void keepHistory(std::vector<float>& buffer) {
    std::copy(buffer.end() - kHistory, buffer.end(), buffer.begin());
    buffer.resize(kHistory);
}

}  // namespace

StreamDemodulator::StreamDemodulator(int32_t inputRate)
    : inputRate_(inputRate),
      hertzPerRadian_(inputRate / (2 * kPi)),
      input_(kHistory, 0.0f),
      mixSin_(kHistory, 0.0f),
      mixCos_(kHistory, 0.0f),
      fullBandInput_(kFullBandHistory, 0.0f) {
    // The frequency nearest the wanted one whose phase returns to 0 after at most 64 samples.
    int bestCycles = 1;
    int bestLength = 1;
    double bestError = 1e30;
    for (int length = 1; length <= kLongestOscillatorTable; ++length) {
        const int cycles = static_cast<int>(std::lround(kWantedOscillator * length / inputRate));
        if (cycles < 1) continue;
        const double error =
            std::abs(static_cast<double>(inputRate) * cycles / length - kWantedOscillator);
        if (error < bestError - 1e-9) {
            bestError = error;
            bestCycles = cycles;
            bestLength = length;
        }
    }
    oscillatorFrequency_ = static_cast<double>(inputRate) * bestCycles / bestLength;
    for (int n = 0; n < bestLength * kTableRepeats; ++n) {
        const double phase = 2 * kPi * bestCycles * (n % bestLength) / bestLength;
        oscillatorSin_.push_back(static_cast<float>(std::sin(phase)));
        oscillatorCos_.push_back(static_cast<float>(std::cos(phase)));
    }
}

void StreamDemodulator::process(const uint8_t* samples, size_t count,
                                std::vector<float>& frequencies, WideBandPower& power,
                                std::vector<float>* widest) {
    if (count == 0) return;
    input_.resize(kHistory + count);
    float* input = input_.data() + kHistory;
    for (size_t i = 0; i < count; ++i) input[i] = static_cast<float>(samples[i]) - 128.0f;
    highPassed_.resize(count);
    filter(input_.data(), highPassed_.data(), count, kHighPass);
    keepHistory(input_);
    fullBandInput_.resize(kFullBandHistory + count);
    std::copy(input, input + count, fullBandInput_.begin() + kFullBandHistory);

    // The oscillator table repeats; a copy long enough for any stretch is read straight on.
    const size_t tableLength = oscillatorSin_.size() / kTableRepeats;
    const size_t firstOscillatorIndex = oscillatorIndex_;
    mixSin_.resize(kHistory + count);
    mixCos_.resize(kHistory + count);
    float* mixSin = mixSin_.data() + kHistory;
    float* mixCos = mixCos_.data() + kHistory;
    for (size_t done = 0; done < count;) {
        const size_t run = std::min(count - done, oscillatorSin_.size() - oscillatorIndex_);
        const float* sine = oscillatorSin_.data() + oscillatorIndex_;
        const float* cosine = oscillatorCos_.data() + oscillatorIndex_;
        const float* high = highPassed_.data() + done;
        for (size_t i = 0; i < run; ++i) {
            mixSin[done + i] = sine[i] * high[i];
            mixCos[done + i] = cosine[i] * high[i];
        }
        done += run;
        oscillatorIndex_ = (oscillatorIndex_ + run) % tableLength;
    }
    const size_t first = static_cast<size_t>(std::min<int64_t>(outputsToDrop_, count));
    outputsToDrop_ -= static_cast<int64_t>(first);
    // Low-passes the mixer products, discriminates and appends the frequencies.
    const auto demodulate = [&](const FloatTaps& lowPass, LowPassed& chain,
                                std::vector<float>& appended) {
        chain.sin.resize(count + 1);
        chain.cos.resize(count + 1);
        chain.sin[0] = chain.lastSin;
        chain.cos[0] = chain.lastCos;
        filter(mixSin_.data(), chain.sin.data() + 1, count, lowPass);
        filter(mixCos_.data(), chain.cos.data() + 1, count, lowPass);
        chain.lastSin = chain.sin[count];
        chain.lastCos = chain.cos[count];
        chain.steps.resize(count);
        discriminate(chain.sin.data(), chain.cos.data(), count, chain.steps.data());
        const size_t before = appended.size();
        appended.resize(before + count - first);
        float* out = appended.data() + before;
        const float base = static_cast<float>(oscillatorFrequency_);
        const float scale = static_cast<float>(hertzPerRadian_);
        for (size_t i = first; i < count; ++i) out[i - first] = base + scale * chain.steps[i];
    };
    if (lowPassCutoff_ == kFullBand) {
        // The widest low-pass's frequencies, then the full band's mixed into them.
        const size_t before = frequencies.size();
        demodulate(lowPassFor(kWidestLowPass), widest_, frequencies);
        if (widest) widest->insert(widest->end(), frequencies.begin() + before, frequencies.end());
        // The input's own offset, followed slowly, is taken out of the in-phase part: the
        // quadrature's taps take it out by themselves. No high-pass smears the changes of tone.
        float sum = 0;
        for (size_t i = 0; i < count; ++i) sum += input[i];
        inputOffset_ += std::min(1.0f, kOffsetSmoothing * static_cast<float>(count)) *
                        (sum / static_cast<float>(count) - inputOffset_);
        LowPassed& chain = fullBand_;
        chain.sin.resize(count + 1);
        chain.cos.resize(count + 1);
        chain.sin[0] = chain.lastSin;
        chain.cos[0] = chain.lastCos;
        // The quadrature is held in the steps until they are taken.
        chain.steps.resize(count);
        const float* quadrature = chain.steps.data();
        filter(fullBandInput_.data(), chain.steps.data(), count, kHilbert);
        // Output p stands for the input kFilterDelay samples before this call's sample p, where
        // the low-passes' outputs stand too; it is mixed with the oscillator there.
        size_t at =
            (firstOscillatorIndex + tableLength * (kFilterDelay / tableLength + 1) - kFilterDelay) %
            tableLength;
        const float offset = inputOffset_;
        for (size_t done = 0; done < count;) {
            const size_t run = std::min(count - done, oscillatorSin_.size() - at);
            const float* sine = oscillatorSin_.data() + at;
            const float* cosine = oscillatorCos_.data() + at;
            const float* inPhase = fullBandInput_.data() + kFilterTaps / 2 + done;
            const float* across = quadrature + done;
            float* outCos = chain.cos.data() + 1 + done;
            float* outSin = chain.sin.data() + 1 + done;
            for (size_t i = 0; i < run; ++i) {
                const float real = inPhase[i] - offset;
                outCos[i] = real * cosine[i] + across[i] * sine[i];
                outSin[i] = real * sine[i] - across[i] * cosine[i];
            }
            done += run;
            at = (at + run) % tableLength;
        }
        chain.lastSin = chain.sin[count];
        chain.lastCos = chain.cos[count];
        discriminate(chain.sin.data(), chain.cos.data(), count, chain.steps.data());
        const float base = static_cast<float>(oscillatorFrequency_);
        const float scale = static_cast<float>(hertzPerRadian_);
        const float share = fullBandShare_;
        float* out = frequencies.data() + before;
        for (size_t i = first; i < count; ++i) {
            out[i - first] += share * (base + scale * chain.steps[i] - out[i - first]);
        }
    } else {
        demodulate(lowPassFor(lowPassCutoff_), chosen_, frequencies);
        if (widest && lowPassCutoff_ != kWidestLowPass) {
            demodulate(lowPassFor(kWidestLowPass), widest_, *widest);
        }
    }

    // Every kPowerStride-th output also passes the widest filter for the power.
    for (size_t i = first; i < count; ++i) {
        if (power.partialCount % kPowerStride == 0) {
            const double ws = quickTapSum(mixSin_.data() + i, kLowPass1500);
            const double wc = quickTapSum(mixCos_.data() + i, kLowPass1500);
            const double square = ws * ws + wc * wc;
            power.partialSquare += square;
            power.partialFourth += square * square;
        }
        if (++power.partialCount == kPowerBlock) {
            constexpr double kTaken = kPowerBlock / kPowerStride;
            power.meanSquare.push_back(static_cast<float>(power.partialSquare / kTaken));
            power.meanFourth.push_back(static_cast<float>(power.partialFourth / kTaken));
            power.partialSquare = power.partialFourth = 0;
            power.partialCount = 0;
        }
    }
    fullBandInput_.erase(fullBandInput_.begin(), fullBandInput_.end() - kFullBandHistory);
    keepHistory(mixSin_);
    keepHistory(mixCos_);
}
