// SPDX-License-Identifier: GPL-3.0-or-later
// Subcarrier samples: 8000 * sin(phase) rounded half to even must equal the product formed in
// extended precision for every phase, including those whose product lies close to a half.
#include "tx/subcarrier_sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The float phase converts to long double without loss, so only the sine, the product and one
// final rounding can move the result. nearbyint follows the current rounding mode, which by
// default takes a tie to the even neighbour.
int16_t extendedSample(float phase) {
    return static_cast<int16_t>(std::nearbyint(8000 * std::sin(static_cast<long double>(phase))));
}

// Frames are stereo, two values to a phase: the sample for phase i lies at 2 * i, and the value
// after it keeps the zero set here unless it is written.
std::vector<int16_t> samplesOf(const std::vector<float>& phases) {
    std::vector<int16_t> frames(2 * phases.size(), 0);
    writeSineSamples(phases.data(), static_cast<int>(phases.size()), frames.data());
    return frames;
}

TEST(WriteSineSamples, ProductsCloseToAHalfRoundAsInExtendedPrecision) {
    struct Case {
        float phase;
        int16_t sample;  // 8000 * sin(phase) is within 5e-9 of a half
    };
    // The second product lies close to 3.5 and must give 3; formed too coarsely it could land on
    // 3.5 itself, and the tie would then go to the even 4.
    const Case cases[] = {
        {0x1.89374cp-13f, 2},
        {0x1.cac084p-12f, 3},
        {0x1.6872b2p-11f, 6},
        {0x1.7001bep+2f, -4066},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(samplesOf({c.phase})[0], c.sample) << c.phase;
    }
}

TEST(WriteSineSamples, EdgesAndPhasesOutsideOneTurn) {
    // 6.2831852f and 6.2831855f are neighbouring floats on either side of a full turn, and
    // 0x1p-140f is subnormal.
    const std::vector<float> phases = {0.0f,  6.2831852f, 6.2831855f, 3.14159265f, 1.5707964f,
                                       -0.5f, -123.25f,   40000.0f,   4.712389f,   0x1p-140f};
    const std::vector<int16_t> frames = samplesOf(phases);
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(frames[2 * i], extendedSample(phases[i])) << phases[i];
    }
}

TEST(WriteSineSamples, SpreadOfPhasesOverOneTurn) {
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831852f);
    std::vector<float> phases(200000);
    for (float& phase : phases) phase = turn(generator);
    const std::vector<int16_t> frames = samplesOf(phases);
    int wrong = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        // Each mismatch is counted, but only the first five are printed, so that a broken routine
        // does not flood the log.
        if (frames[2 * i] != extendedSample(phases[i]) && ++wrong <= 5) {
            ADD_FAILURE() << "phase " << phases[i];
        }
        ASSERT_EQ(frames[2 * i + 1], 0);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
