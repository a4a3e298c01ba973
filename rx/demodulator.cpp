// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/demodulator.h"

#include <algorithm>
#include <cmath>

#include "rx/filter_coefficients.h"

namespace {

constexpr double kTwoPi = 2.0 * static_cast<double>(kSignalPi);

// Filters run on blocks of outputs held as short vectors of doubles. Every lane sums its own
// output in tap order, exactly as a scalar loop would; the vectors only do many at once.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));
// Two consecutive doubles at any double-aligned address.
using UnalignedLanes =
    double __attribute__((vector_size(2 * sizeof(double)), aligned(8), may_alias));
constexpr int kLanes = 2;
constexpr int kAccumulators = 4;
constexpr size_t kBlock = kLanes * kAccumulators;

size_t roundUpToBlock(size_t count) {
    return (count + kBlock - 1) / kBlock * kBlock;
}

const UnalignedLanes& lanesAt(const double* at) {
    return *reinterpret_cast<const UnalignedLanes*>(at);
}

// sums[i] = taps[0] * x[i] + taps[1] * x[i + 1] + ... + taps[23] * x[i + 23] for i below
// paddedCount (a multiple of kBlock); x holds paddedCount + 23 entries.
void applyTaps(const double* x, double* sums, size_t paddedCount, const FilterTaps& taps) {
    for (size_t i = 0; i < paddedCount; i += kBlock) {
        const double* in = x + i;
        Lanes acc[kAccumulators];
#pragma GCC unroll 4
        for (int a = 0; a < kAccumulators; ++a) acc[a] = taps[0] * lanesAt(in + a * kLanes);
        for (int k = 1; k < kFilterTaps; ++k) {
            const double tap = taps[k];
#pragma GCC unroll 4
            for (int a = 0; a < kAccumulators; ++a) acc[a] += tap * lanesAt(in + k + a * kLanes);
        }
#pragma GCC unroll 4
        for (int a = 0; a < kAccumulators; ++a) {
            *reinterpret_cast<UnalignedLanes*>(sums + i + a * kLanes) = acc[a];
        }
    }
}

template <typename T>
void growTo(std::vector<T>& array, size_t size) {
    if (array.size() < size) array.resize(size);
}

// The phase starts at 0 every frame and is advanced before each sample is mixed, wrapping once
// when it passes 2 pi.
void prepareOscillator(OscillatorTable& table, int32_t inputRate, int32_t ncoFrequency,
                       size_t count) {
    if (table.inputRate == inputRate && table.ncoFrequency == ncoFrequency &&
        table.sine.size() >= count) {
        return;
    }
    table.inputRate = inputRate;
    table.ncoFrequency = ncoFrequency;
    table.sine.resize(count);
    table.cosine.resize(count);
    const double step = kTwoPi * ncoFrequency / inputRate;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        phase += step;
        if (phase > kTwoPi) phase -= kTwoPi;
        table.sine[i] = std::sin(phase);
        table.cosine[i] = std::cos(phase);
    }
}

double roundedToFloat(double value) {
    return static_cast<float>(value);
}

// ScaledInput[i] = 24 * sample i for the frame; the filter's copy also takes the look-ahead
// beyond the frame, which holds what longer frames left in ScaledInput, and zero padding.
void scaleFrame(const uint8_t* input, size_t count, float* scaled, double* filterInput,
                size_t paddedInput) {
    const size_t lookAhead = kFilterTaps - 1;
    for (size_t i = 0; i < count; ++i) {
        scaled[i] = 24.0f * input[i];
        filterInput[i] = scaled[i];
    }
    std::copy(scaled + count, scaled + count + lookAhead, filterInput + count);
    std::fill(filterInput + count + lookAhead, filterInput + paddedInput, 0.0);
}

// Stores the high-pass sums as HighPassed and mixes them with the oscillator; the mixer
// products beyond the frame are 0.
void mixWithOscillator(const double* highPassSums, size_t count, const OscillatorTable& oscillator,
                       float* highPassed, DemodulatorScratch& scratch) {
    double* mixSin = scratch.mixSin.data();
    double* mixCos = scratch.mixCos.data();
    for (size_t i = 0; i < count; ++i) {
        const float high = static_cast<float>(highPassSums[i]);
        highPassed[i] = high;
        mixSin[i] = roundedToFloat(oscillator.sine[i] * high);
        mixCos[i] = roundedToFloat(oscillator.cosine[i] * high);
    }
    std::fill(mixSin + count, mixSin + scratch.mixSin.size(), 0.0);
    std::fill(mixCos + count, mixCos + scratch.mixCos.size(), 0.0);
}

// The phase step between consecutive low-passed pairs, three entries per sample. Sample 0 has
// no pair before it; taking that pair as zero makes its value 0.
void discriminate(const double* lowSinSums, const double* lowCosSums, size_t count, float* demod) {
    demod[0] = demod[1] = demod[2] = 0.0f;
    double s0 = roundedToFloat(lowSinSums[0]);
    double c0 = roundedToFloat(lowCosSums[0]);
    for (size_t i = 1; i < count; ++i) {
        const double s1 = roundedToFloat(lowSinSums[i]);
        const double c1 = roundedToFloat(lowCosSums[i]);
        const float value = static_cast<float>((s0 * c1 - c0 * s1) / (s1 * s1 + c1 * c1));
        demod[3 * i] = value;
        demod[3 * i + 1] = value;
        demod[3 * i + 2] = value;
        s0 = s1;
        c0 = c1;
    }
}

}  // namespace

void demodulateFrame(DemodulatorArrays& arrays, const DemodulatorSettings& settings,
                     const uint8_t* input) {
    if (settings.frameLength < 0) return;
    const size_t frameLength = static_cast<size_t>(settings.frameLength);
    const size_t count = frameLength + 1;
    const size_t lookAhead = kFilterTaps - 1;
    if (arrays.scaledInput.empty()) {
        arrays.scaledInput.assign(4 * frameLength + 1, 0.0f);
        arrays.highPassed.assign(4 * frameLength + 1, 0.0f);
        arrays.demodBuffer.assign(kDemodBufferSize, 0.0f);
    }
    growTo(arrays.scaledInput, count + lookAhead);
    growTo(arrays.highPassed, count + lookAhead);
    growTo(arrays.demodBuffer, 3 * count);

    DemodulatorScratch& scratch = arrays.scratch;
    const size_t paddedCount = roundUpToBlock(count);
    const size_t paddedInput = paddedCount + lookAhead;
    scratch.filterInput.resize(paddedInput);
    scratch.filterSums.resize(paddedCount);
    scratch.mixSin.resize(paddedInput);
    scratch.mixCos.resize(paddedInput);
    scratch.lowSin.resize(paddedCount);
    scratch.lowCos.resize(paddedCount);

    scaleFrame(input, count, arrays.scaledInput.data(), scratch.filterInput.data(), paddedInput);
    applyTaps(scratch.filterInput.data(), scratch.filterSums.data(), paddedCount, kHighPassTaps);
    prepareOscillator(scratch.oscillator, settings.inputRate, settings.ncoFrequency, count);
    mixWithOscillator(scratch.filterSums.data(), count, scratch.oscillator,
                      arrays.highPassed.data(), scratch);
    const FilterTaps& lowPass = lowPassTapsFor(settings.lowPassCutoff);
    applyTaps(scratch.mixSin.data(), scratch.lowSin.data(), paddedCount, lowPass);
    applyTaps(scratch.mixCos.data(), scratch.lowCos.data(), paddedCount, lowPass);
    discriminate(scratch.lowSin.data(), scratch.lowCos.data(), count, arrays.demodBuffer.data());
}
