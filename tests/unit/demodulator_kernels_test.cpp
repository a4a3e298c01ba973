// SPDX-License-Identifier: GPL-3.0-or-later
// The demodulator's filter and discriminator on every instruction-set path, each path called by
// name whatever this processor would pick: each gives the bits the plain one-at-a-time sum in
// tap order gives, at any length and any alignment, so that no receiver's picture depends on
// the processor it runs on.
#include "rx/lock/demodulator_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr InstructionSet kSets[] = {InstructionSet::sse2, InstructionSet::avx2,
                                    InstructionSet::avx512};

// Lengths around every block size the paths use (4, 8 and 16 lanes, six vectors at a time),
// and a whole frame.
constexpr size_t kCounts[] = {0,  1,  3,  4,  5,  7,  8,  9,   17,  23,  24,
                              25, 47, 48, 49, 95, 96, 97, 191, 200, 5760};

std::vector<float> noise(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> level(-128.0f, 128.0f);
    std::vector<float> values(count);
    for (float& value : values) value = level(generator);
    return values;
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float tapOrderSum(const float* x, const FloatTaps& taps) {
    float sum = taps.at[0] * x[0];
    for (int k = 1; k < kFilterTaps; ++k) sum += taps.at[k] * x[k];
    return sum;
}

float plainStep(float s0, float c0, float s1, float c1) {
    const float cross = s0 * c1 - c0 * s1;
    const float energy = s0 * s0 + c0 * c0 + s1 * s1 + c1 * c1 + 1e-20f;
    const float v = std::fmin(std::fmax(2 * cross / energy, -1.0f), 1.0f);
    const float v2 = v * v;
    return v * (1.0f + v2 * (1.0f / 6 + v2 * (3.0f / 40 + v2 * (5.0f / 112))));
}

TEST(DemodulatorKernels, EveryPathFiltersBitForBitAsTheSumInTapOrder) {
    const FloatTaps filters[] = {floatTaps(kHighPassTaps), floatTaps(kLowPass800Taps),
                                 floatTaps(kLowPass1200Taps), floatTaps(kLowPass1500Taps)};
    const std::vector<float> x = noise(5760 + kFilterTaps + 2, 7);
    for (InstructionSet set : kSets) {
        if (!processorRuns(set)) {
            ADD_FAILURE() << instructionSetName(set) << " not on this processor: not checked";
            continue;
        }
        for (const FloatTaps& taps : filters) {
            for (size_t count : kCounts) {
                // Inputs and outputs off any vector's alignment too.
                for (size_t offset : {0, 1, 3}) {
                    std::vector<float> out(count + offset, NAN);
                    filterWith(set, x.data() + offset, out.data() + offset, count, taps);
                    for (size_t p = 0; p < count; ++p) {
                        const float expected = tapOrderSum(x.data() + offset + p, taps);
                        ASSERT_TRUE(sameBits(out[offset + p], expected))
                            << instructionSetName(set) << " count " << count << " offset " << offset
                            << " output " << p << ": " << out[offset + p] << " against "
                            << expected;
                    }
                }
            }
        }
    }
}

TEST(DemodulatorKernels, EveryPathDiscriminatesBitForBitAsOneStepAtATime) {
    std::vector<float> sine = noise(5761 + 3, 11), cosine = noise(5761 + 3, 12);
    // Pairs at rest (the energy floor alone), and at a quarter turn (a ratio of exactly 1).
    for (size_t i = 40; i < 60; ++i) sine[i] = cosine[i] = 0;
    sine[100] = 1, cosine[100] = 0, sine[101] = 0, cosine[101] = 1;
    sine[200] = 0, cosine[200] = 1, sine[201] = 1, cosine[201] = 0;
    for (InstructionSet set : kSets) {
        if (!processorRuns(set)) {
            ADD_FAILURE() << instructionSetName(set) << " not on this processor: not checked";
            continue;
        }
        for (size_t count : kCounts) {
            for (size_t offset : {0, 1, 3}) {
                std::vector<float> steps(count + offset, NAN);
                discriminateWith(set, sine.data() + offset, cosine.data() + offset, count,
                                 steps.data() + offset);
                for (size_t i = 0; i < count; ++i) {
                    const size_t at = offset + i;
                    const float expected =
                        plainStep(sine[at], cosine[at], sine[at + 1], cosine[at + 1]);
                    ASSERT_TRUE(sameBits(steps[at], expected))
                        << instructionSetName(set) << " count " << count << " offset " << offset
                        << " step " << i << ": " << steps[at] << " against " << expected;
                }
            }
        }
    }
}

// What the mixer gives for a tone above its oscillator: (-sin, cos) of a phase that advances by
// w a sample, and the step read is w, as near as the bounded arcsine reads it in the band.
TEST(DemodulatorKernels, TheStepIsThePhaseAdvanceOfTheTurningPair) {
    for (double w : {-0.7, -0.2, 0.0, 0.05, 0.3, 0.7}) {
        std::vector<float> sine(301), cosine(301);
        for (size_t i = 0; i < sine.size(); ++i) {
            sine[i] = static_cast<float>(-40 * std::sin(w * static_cast<double>(i) + 0.4));
            cosine[i] = static_cast<float>(40 * std::cos(w * static_cast<double>(i) + 0.4));
        }
        std::vector<float> steps(300);
        discriminate(sine.data(), cosine.data(), steps.size(), steps.data());
        for (float step : steps) ASSERT_NEAR(step, w, 3e-3) << "advance " << w;
    }
}

}  // namespace
