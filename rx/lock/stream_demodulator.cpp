#include "rx/lock/stream_demodulator.h"

#include <algorithm>
#include <cmath>

#include "rx/filter_coefficients.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kHistory = kFilterTaps - 1;
// The oscillator sits in the middle of the band from the sync tone to white.
constexpr double kWantedOscillator = (1200.0 + 2010.0) / 2;
constexpr int kLongestOscillatorTable = 64;

using Floats = float __attribute__((vector_size(4 * sizeof(float))));
using UnalignedFloats =
    float __attribute__((vector_size(4 * sizeof(float)), aligned(4), may_alias));
constexpr size_t kFloatLanes = 4;
constexpr size_t kFilterBlock = 4 * kFloatLanes;

struct FloatTaps {
    float at[kFilterTaps];
};

FloatTaps floatTaps(const FilterTaps& taps) {
    FloatTaps out{};
    for (int k = 0; k < kFilterTaps; ++k) out.at[k] = static_cast<float>(taps[k]);
    return out;
}

const FloatTaps kHighPass = floatTaps(kHighPassTaps);
const FloatTaps kLowPass800 = floatTaps(kLowPass800Taps);
const FloatTaps kLowPass1200 = floatTaps(kLowPass1200Taps);
const FloatTaps kLowPass1500 = floatTaps(kLowPass1500Taps);

const FloatTaps& lowPassFor(int32_t cutoff) {
    if (cutoff == 800) return kLowPass800;
    if (cutoff == 1500) return kLowPass1500;
    return kLowPass1200;
}

Floats load(const float* at) {
    return *reinterpret_cast<const UnalignedFloats*>(at);
}

float tapSum(const float* x, const FloatTaps& taps) {
    float sum = 0;
    for (int k = 0; k < kFilterTaps; ++k) sum += taps.at[k] * x[k];
    return sum;
}

// out[p] = sum over k of taps[k] * x[p + k] for p below count; x holds count + 23 values.
void filter(const float* x, float* out, size_t count, const FloatTaps& taps) {
    size_t p = 0;
    for (; p + kFilterBlock <= count; p += kFilterBlock) {
        Floats acc[4];
#pragma GCC unroll 4
        for (int a = 0; a < 4; ++a) acc[a] = taps.at[0] * load(x + p + a * kFloatLanes);
        for (int k = 1; k < kFilterTaps; ++k) {
            const float tap = taps.at[k];
#pragma GCC unroll 4
            for (int a = 0; a < 4; ++a) acc[a] += tap * load(x + p + k + a * kFloatLanes);
        }
#pragma GCC unroll 4
        for (int a = 0; a < 4; ++a) {
            *reinterpret_cast<UnalignedFloats*>(out + p + a * kFloatLanes) = acc[a];
        }
    }
    for (; p < count; ++p) out[p] = tapSum(x + p, taps);
}

// arcsin for the bounded discriminator ratio; exact enough for |v| up to about 0.7, where the
// picture band ends, and monotonic beyond.
float arcsine(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    const float v2 = v * v;
    return v * (1.0f + v2 * (1.0f / 6 + v2 * (3.0f / 40 + v2 * (5.0f / 112))));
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
      mixCos_(kHistory, 0.0f) {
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
    for (int n = 0; n < bestLength; ++n) {
        const double phase = 2 * kPi * bestCycles * n / bestLength;
        oscillatorSin_.push_back(static_cast<float>(std::sin(phase)));
        oscillatorCos_.push_back(static_cast<float>(std::cos(phase)));
    }
}

void StreamDemodulator::process(const uint8_t* samples, size_t count,
                                std::vector<float>& frequencies, WideBandPower& power) {
    if (count == 0) return;
    for (size_t i = 0; i < count; ++i) input_.push_back(static_cast<float>(samples[i]) - 128.0f);
    highPassed_.resize(count);
    filter(input_.data(), highPassed_.data(), count, kHighPass);
    keepHistory(input_);

    const size_t tableLength = oscillatorSin_.size();
    for (size_t i = 0; i < count; ++i) {
        mixSin_.push_back(oscillatorSin_[oscillatorIndex_] * highPassed_[i]);
        mixCos_.push_back(oscillatorCos_[oscillatorIndex_] * highPassed_[i]);
        if (++oscillatorIndex_ == tableLength) oscillatorIndex_ = 0;
    }
    const FloatTaps& lowPass = lowPassFor(lowPassCutoff_);
    lowSin_.resize(count);
    lowCos_.resize(count);
    filter(mixSin_.data(), lowSin_.data(), count, lowPass);
    filter(mixCos_.data(), lowCos_.data(), count, lowPass);

    const size_t first = static_cast<size_t>(std::min<int64_t>(outputsToDrop_, count));
    outputsToDrop_ -= static_cast<int64_t>(first);
    float s0 = lastSin_, c0 = lastCos_;
    for (size_t i = 0; i < count; ++i) {
        const float s1 = lowSin_[i], c1 = lowCos_[i];
        const float cross = s0 * c1 - c0 * s1;
        const float energy = s0 * s0 + c0 * c0 + s1 * s1 + c1 * c1 + 1e-20f;
        if (i >= first) {
            const float step = arcsine(2 * cross / energy);
            frequencies.push_back(
                static_cast<float>(oscillatorFrequency_ + hertzPerRadian_ * step));
            // Every kPowerStride-th output also passes the widest filter for the power.
            if (power.partialCount % kPowerStride == 0) {
                const float ws = tapSum(mixSin_.data() + i, kLowPass1500);
                const float wc = tapSum(mixCos_.data() + i, kLowPass1500);
                const double square = static_cast<double>(ws) * ws + static_cast<double>(wc) * wc;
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
        s0 = s1;
        c0 = c1;
    }
    lastSin_ = s0;
    lastCos_ = c0;
    keepHistory(mixSin_);
    keepHistory(mixCos_);
}
