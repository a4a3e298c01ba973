// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/stream_demodulator.h"

#include <algorithm>
#include <cmath>

#include "rx/filter_coefficients.h"
#include "rx/lock/demodulator_kernels.h"
#include "signal/signal_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The high-pass and a low-pass each delay by half their taps less one.
constexpr size_t kFilterDelay = 2 * (kFilterTaps / 2 - 1);
constexpr float kOffsetSmoothing = 1.0f / 4096;
// The oscillator sits in the middle of the band from the sync tone to white.
constexpr double kWantedOscillator = (kSyncFrequency + kWhiteFrequency) / 2.0;
constexpr int kLongestOscillatorTable = 64;

const FloatTaps kHighPass = floatTaps(kHighPassTaps);
const FloatTaps kLowPass800 = floatTaps(kLowPass800Taps);
const FloatTaps kLowPass1200 = floatTaps(kLowPass1200Taps);
const FloatTaps kLowPass1500 = floatTaps(kLowPass1500Taps);
const FloatTaps& kWidest = kLowPass1500;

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

using Floats = float __attribute__((vector_size(4 * sizeof(float))));
using UnalignedFloats =
    float __attribute__((vector_size(4 * sizeof(float)), aligned(4), may_alias));
constexpr size_t kFloatLanes = 4;

Floats load(const float* at) {
    return *reinterpret_cast<const UnalignedFloats*>(at);
}

// One output of a filter taken four taps at a time: its additions in another order than
// filter's, which a power estimate does not mind.
float quickTapSum(const float* x, const FloatTaps& taps) {
    Floats acc = load(taps.at) * load(x);
    for (size_t k = kFloatLanes; k < kFilterTaps; k += kFloatLanes)
        acc += load(taps.at + k) * load(x + k);
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Makes room for count more values at the end of values and returns where they go.
float* appended(std::vector<float>& values, size_t count) {
    const size_t before = values.size();
    values.resize(before + count);
    return values.data() + before;
}

}  // namespace

StreamDemodulator::StreamDemodulator(int32_t inputRate)
    : inputRate_(inputRate), hertzPerRadian_(inputRate / (2 * kPi)) {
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
    oscillatorPeriod_ = static_cast<size_t>(bestLength);
    // The table repeats; it holds a chunk's worth beyond any place in one period, so that each
    // chunk reads it straight on.
    const size_t tableLength = oscillatorPeriod_ * (kChunk / oscillatorPeriod_ + 2);
    for (size_t n = 0; n < tableLength; ++n) {
        const double phase = 2 * kPi * bestCycles * static_cast<double>(n % oscillatorPeriod_) /
                             static_cast<double>(bestLength);
        oscillatorSin_.push_back(static_cast<float>(std::sin(phase)));
        oscillatorCos_.push_back(static_cast<float>(std::cos(phase)));
    }
}

void StreamDemodulator::process(const uint8_t* samples, size_t count,
                                std::vector<float>& frequencies, WideBandPower& power,
                                std::vector<float>* widest) {
    if (count == 0) return;
    if (lowPassCutoff_ == kFullBand) {
        // The input's own offset, followed slowly over each call, is taken out of the full
        // band's in-phase part: the quadrature's taps take it out by themselves. No high-pass
        // smears the changes of tone.
        int sum = 0;
        for (size_t i = 0; i < count; ++i) sum += samples[i] - 128;
        inputOffset_ += std::min(1.0f, kOffsetSmoothing * static_cast<float>(count)) *
                        (static_cast<float>(sum) / static_cast<float>(count) - inputOffset_);
    }
    for (size_t done = 0; done < count;) {
        const size_t chunk = std::min(kChunk, count - done);
        processChunk(samples + done, chunk, frequencies, power, widest);
        done += chunk;
    }
}

void StreamDemodulator::processChunk(const uint8_t* samples, size_t count,
                                     std::vector<float>& frequencies, WideBandPower& power,
                                     std::vector<float>* widest) {
    // The full band's quadrature reads inputs this far behind the chunk's, so that its outputs
    // stand where the low-passes' do.
    static_assert(kInputHistory == kFilterDelay + kFilterTaps / 2);
    float* input = input_ + kInputHistory;
    for (size_t i = 0; i < count; ++i) input[i] = static_cast<float>(samples[i]) - 128.0f;
    const size_t firstOscillatorIndex = oscillatorIndex_;
    highPassAndMix(input - kHistory, oscillatorSin_.data() + firstOscillatorIndex,
                   oscillatorCos_.data() + firstOscillatorIndex, count, kHighPass,
                   mixSin_ + kHistory, mixCos_ + kHistory);
    oscillatorIndex_ = (oscillatorIndex_ + count) % oscillatorPeriod_;

    const size_t first = static_cast<size_t>(std::min<int64_t>(outputsToDrop_, count));
    outputsToDrop_ -= static_cast<int64_t>(first);
    const size_t kept = count - first;
    const float base = static_cast<float>(oscillatorFrequency_);
    const float scale = static_cast<float>(hertzPerRadian_);
    // The frequencies of the steps between the outputs of one low-pass, or of two at once,
    // each chain's last output kept for the next chunk.
    const auto carry = [count](LowPassed& chain) {
        chain.sin[0] = chain.sin[count];
        chain.cos[0] = chain.cos[count];
    };
    const auto discriminated = [&](LowPassed& chain, float* out) {
        discriminateToFrequencies(chain.sin + first, chain.cos + first, kept, base, scale, out);
        carry(chain);
    };
    const auto bothDiscriminated = [&](LowPassed& one, float* oneOut, LowPassed& other,
                                       float* otherOut) {
        const float* sines[] = {one.sin + first, other.sin + first};
        const float* cosines[] = {one.cos + first, other.cos + first};
        float* outs[] = {oneOut, otherOut};
        discriminateTwoToFrequencies(sines, cosines, kept, base, scale, outs);
        carry(one);
        carry(other);
    };
    // The widest low-pass's outputs, where they are made, which the power reads.
    const LowPassed* widestPassed = nullptr;
    if (lowPassCutoff_ == kFullBand) {
        // The widest low-pass's frequencies, then the full band's mixed into them.
        lowPassPair(mixSin_, mixCos_, count, kWidest, widest_.sin + 1, widest_.cos + 1);
        widestPassed = &widest_;
        // Output p stands for the input kFilterDelay samples before this chunk's sample p,
        // where the low-passes' outputs stand too; it is mixed with the oscillator there.
        const size_t at =
            (firstOscillatorIndex + oscillatorPeriod_ * (kFilterDelay / oscillatorPeriod_ + 1) -
             kFilterDelay) %
            oscillatorPeriod_;
        analyticMix(input_, input_ + kFilterTaps / 2, inputOffset_, oscillatorSin_.data() + at,
                    oscillatorCos_.data() + at, count, kHilbert, fullBand_.sin + 1,
                    fullBand_.cos + 1);
        float* wide = widest ? appended(*widest, kept) : widestFrequencies_;
        float* out = appended(frequencies, kept);
        bothDiscriminated(widest_, wide, fullBand_, out);
        const float share = fullBandShare_;
        for (size_t i = 0; i < kept; ++i) out[i] = wide[i] + share * (out[i] - wide[i]);
    } else if (lowPassCutoff_ != kWidestLowPass && widest) {
        // The chosen and the widest low-pass from one reading of the products.
        lowPassTwoPairs(mixSin_, mixCos_, count, lowPassFor(lowPassCutoff_), kWidest,
                        chosen_.sin + 1, chosen_.cos + 1, widest_.sin + 1, widest_.cos + 1);
        float* chosenOut = appended(frequencies, kept);
        bothDiscriminated(chosen_, chosenOut, widest_, appended(*widest, kept));
        widestPassed = &widest_;
    } else {
        lowPassPair(mixSin_, mixCos_, count, lowPassFor(lowPassCutoff_), chosen_.sin + 1,
                    chosen_.cos + 1);
        discriminated(chosen_, appended(frequencies, kept));
        if (lowPassCutoff_ == kWidestLowPass) widestPassed = &chosen_;
    }

    // Every kPowerStride-th output, through the widest filter, also gives the power.
    for (size_t i = first; i < count;) {
        if (power.partialCount % kPowerStride == 0) {
            const double ws =
                widestPassed ? widestPassed->sin[1 + i] : quickTapSum(mixSin_ + i, kWidest);
            const double wc =
                widestPassed ? widestPassed->cos[1 + i] : quickTapSum(mixCos_ + i, kWidest);
            const double square = ws * ws + wc * wc;
            power.partialSquare += square;
            power.partialFourth += square * square;
        }
        const size_t toNext = kPowerStride - power.partialCount % kPowerStride;
        const size_t taken = std::min(toNext, count - i);
        i += taken;
        power.partialCount += static_cast<int>(taken);
        if (power.partialCount == kPowerBlock) {
            constexpr double kTaken = kPowerBlock / kPowerStride;
            power.meanSquare.push_back(static_cast<float>(power.partialSquare / kTaken));
            power.meanFourth.push_back(static_cast<float>(power.partialFourth / kTaken));
            power.partialSquare = power.partialFourth = 0;
            power.partialCount = 0;
        }
    }
    std::copy(input_ + count, input_ + count + kInputHistory, input_);
    std::copy(mixSin_ + count, mixSin_ + count + kHistory, mixSin_);
    std::copy(mixCos_ + count, mixCos_ + count + kHistory, mixCos_);
}
