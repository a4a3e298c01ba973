// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rx/filter_coefficients.h"
#include "tests/reference/demodulator_reference.h"

namespace {

// Feeds demodulateFrame synthetic tones, constants and noise, then checks the arrays it leaves
// behind: the samples scaled by 24, the output of a 24-tap high-pass filter and the demodulated
// value stored three times per sample. The arrays outlive a call, so several tests send two frames
// through one DemodulatorArrays to pin down which entries a frame overwrites and which keep older
// values. The filter reads ahead of the sample it computes, which makes those leftovers part of
// the result. The tone tests allow a tolerance, while the last test compares bits with a reference
// chain.
constexpr double kTestPi = 3.141592653589793;

DemodulatorSettings demodSettings(int32_t frameLength, int32_t rate = kLowRate, int32_t nco = 1700,
                                  int32_t lowPass = 1200) {
    return {frameLength, rate, nco, lowPass};
}

// frameLength + 1 unsigned samples of a tone whose frequency switches at sample switchAt,
// the phase running on continuously.
std::vector<uint8_t> toneSamples(int32_t frameLength, int32_t rate, double frequency,
                                 double laterFrequency = 0, int32_t switchAt = -1) {
    // Input sample frameLength is read as well, so a frame of 5760 needs 5761 bytes.
    std::vector<uint8_t> samples(frameLength + 1);
    double phase = 0;
    for (int32_t i = 0; i <= frameLength; ++i) {
        // The tone swings between 28 and 228 around the midpoint 128, so the rounded value fits a
        // byte without wrapping.
        samples[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(phase)));
        // The frequency picked here sets the step from sample i to i + 1, so sample switchAt
        // itself is still reached at the old frequency. A negative switchAt means the tone never
        // changes.
        const double f = switchAt >= 0 && i >= switchAt ? laterFrequency : frequency;
        phase += 2 * kTestPi * f / rate;
    }
    return samples;
}

std::vector<uint8_t> noiseSamples(size_t count) {
    std::vector<uint8_t> samples(count);
    uint32_t seed = 12345;
    for (uint8_t& s : samples) {
        // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same bytes on
        // every run.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        s = static_cast<uint8_t>(seed >> 24);
    }
    return samples;
}

TEST(Demodulator, ConstantInputGivesTheHighPassSumUpToTheLookAheadEdge) {
    for (int s : {128, 255}) {
        SCOPED_TRACE(s);
        const int32_t frameLength = 5760;
        DemodulatorArrays arrays;
        const std::vector<uint8_t> input(frameLength + 1, static_cast<uint8_t>(s));
        demodulateFrame(arrays, demodSettings(frameLength), input.data());
        // With equal inputs the filter reduces to 24 * s times the sum of its taps: about -1.209
        // for 128 and -2.409 for 255.
        const double expected = 24.0 * s * -0.0003935895;
        // Output i reads scaled samples i to i + 23, so 5737 is the last output whose taps all
        // stay within sample 5760.
        for (int32_t i = 0; i <= frameLength - 23; ++i) {
            ASSERT_NEAR(arrays.highPassed[i], expected, 1e-5) << i;
        }
        // The next output's last tap reads the zero just beyond the frame.
        EXPECT_NEAR(arrays.highPassed[frameLength - 22], expected - kHighPassTaps[23] * 24 * s,
                    1e-5);
    }
}

// The second frame rewrites scaled entries 0 to 50 only. Output 50 reads entries 50 to 73, so one
// tap sees the new 128 and the other 23 see the 200 left by the first frame.
TEST(Demodulator, LookAheadBeyondAShorterFrameReadsTheLongerFramesSamples) {
    DemodulatorArrays arrays;
    const std::vector<uint8_t> longFrame(101, 200);
    demodulateFrame(arrays, demodSettings(100), longFrame.data());
    const std::vector<uint8_t> shortFrame(51, 128);
    demodulateFrame(arrays, demodSettings(50), shortFrame.data());

    std::vector<float> expectedScaled(24, 24.0f * 200);
    expectedScaled[0] = 24.0f * 128;
    EXPECT_EQ(arrays.scaledInput[51], 24.0f * 200);
    EXPECT_FLOAT_EQ(arrays.highPassed[50],
                    reference::sumOfTaps(kHighPassTaps, expectedScaled.data()));
}

struct ToneCase {
    int32_t rate;
    double frequency;
    double expected;
};

// The settled value is sin(2 pi (f - nco) / rate). For 2000 Hz at 8000 with nco 1700 that is
// sin(0.2356), about 0.233; at 11025 the same tone gives only 0.170, and a tone at the nco gives
// 0.
TEST(Demodulator, SteadyTonesSettleAtTheSineOfThePhaseStep) {
    const ToneCase cases[] = {
        {8000, 1500, -0.156}, {8000, 1700, 0.0}, {8000, 2000, 0.233}, {11025, 2000, 0.170}};
    for (const ToneCase& tone : cases) {
        for (int32_t lowPass : {800, 1200, 1500}) {
            SCOPED_TRACE(testing::Message()
                         << tone.frequency << " Hz at " << tone.rate << ", low-pass " << lowPass);
            const int32_t frameLength = 5760;
            DemodulatorArrays arrays;
            const std::vector<uint8_t> input = toneSamples(frameLength, tone.rate, tone.frequency);
            demodulateFrame(arrays, demodSettings(frameLength, tone.rate, 1700, lowPass),
                            input.data());
            // A margin of 100 samples keeps the filters' settling at the start and the look-ahead
            // past the frame's end out of the comparison.
            for (int32_t i = 100; i < frameLength - 100; ++i) {
                ASSERT_NEAR(arrays.demodBuffer[3 * i], tone.expected, 0.006) << i;
            }
        }
    }
}

TEST(Demodulator, FrequencyStepShowsTwentyFourSamplesEarlier) {
    const int32_t frameLength = 5760;
    const int32_t step = 3000;
    const std::vector<uint8_t> input = toneSamples(frameLength, 8000, 1500, 2000, step);
    for (int32_t lowPass : {800, 1200, 1500}) {
        SCOPED_TRACE(lowPass);
        DemodulatorArrays arrays;
        demodulateFrame(arrays, demodSettings(frameLength, 8000, 1700, lowPass), input.data());
        // Halfway between the settled values of 1500 and 2000 Hz, about 0.0385.
        const double midpoint = (-0.156 + 0.233) / 2;
        // The search is bounded, so an output that never reaches the midpoint stops at 3500 and
        // fails the check below instead of running on.
        int32_t crossing = 2500;
        while (crossing < 3500 && arrays.demodBuffer[3 * crossing] < midpoint) ++crossing;
        // The step at 3000 must appear at 2976, give or take 2, whichever low-pass filter is
        // chosen.
        EXPECT_NEAR(crossing, step - 24, 2);
    }
}

TEST(Demodulator, EverySampleWritesThreeEqualEntriesAndNothingBeyond) {
    const int32_t frameLength = 5760;
    DemodulatorArrays arrays;
    const std::vector<uint8_t> input = toneSamples(frameLength, 8000, 2000);
    demodulateFrame(arrays, demodSettings(frameLength), input.data());
    const float untouched = 12345.0f;
    // The marker goes in after a first run has sized the arrays, so whatever differs from it
    // afterwards was written by the second run.
    std::fill(arrays.demodBuffer.begin(), arrays.demodBuffer.end(), untouched);
    demodulateFrame(arrays, demodSettings(frameLength), input.data());

    // Sample 0 gets an explicit zero; had it been skipped, the marker would still be here.
    EXPECT_EQ(arrays.demodBuffer[0], 0.0f);
    EXPECT_EQ(arrays.demodBuffer[1], 0.0f);
    EXPECT_EQ(arrays.demodBuffer[2], 0.0f);
    for (int32_t i = 1; i <= frameLength; ++i) {
        ASSERT_NE(arrays.demodBuffer[3 * i], untouched) << i;
        ASSERT_EQ(arrays.demodBuffer[3 * i + 1], arrays.demodBuffer[3 * i]) << i;
        ASSERT_EQ(arrays.demodBuffer[3 * i + 2], arrays.demodBuffer[3 * i]) << i;
    }
    // Samples 0 to 5760 fill 3 * 5761 = 17283 entries, so 17282 is the last one written.
    EXPECT_EQ(arrays.demodBuffer[17283], untouched);
    EXPECT_EQ(arrays.demodBuffer[kDemodBufferSize - 1], untouched);
}

TEST(Demodulator, SilentZeroBytesGiveNotANumberAfterTheFirstSample) {
    DemodulatorArrays arrays;
    const std::vector<uint8_t> input(5761, 0);
    demodulateFrame(arrays, demodSettings(5760), input.data());
    EXPECT_EQ(arrays.demodBuffer[0], 0.0f);
    // NaN compares unequal even to itself, so only isnan can check it. It runs from sample 1 to
    // the frame's last entry, 17282.
    EXPECT_TRUE(std::isnan(arrays.demodBuffer[3]));
    EXPECT_TRUE(std::isnan(arrays.demodBuffer[17282]));
}

TEST(Demodulator, ShorterFrameLeavesTheLongerFramesValuesAbove) {
    DemodulatorArrays arrays;
    const std::vector<uint8_t> high = toneSamples(5760, 8000, 2000);
    demodulateFrame(arrays, demodSettings(5760), high.data());
    // This is a copy, as the next frame writes into the same buffer.
    const std::vector<float> first = arrays.demodBuffer;

    const std::vector<uint8_t> low = toneSamples(5600, 8000, 1500);
    demodulateFrame(arrays, demodSettings(5600), low.data());
    EXPECT_NEAR(arrays.demodBuffer[3 * 3000], -0.156, 0.006);
    // The shorter frame ends with sample 5600, so entry 16803 is the first that must still hold
    // the earlier frame's bits.
    for (size_t i = 3 * 5601; i < first.size(); ++i) {
        ASSERT_EQ(std::memcmp(&arrays.demodBuffer[i], &first[i], sizeof(float)), 0) << i;
    }
    // Sample 5700 lies past the second frame and still shows the 2000 Hz tone of the first.
    EXPECT_NEAR(arrays.demodBuffer[3 * 5700], 0.233, 0.006);
}

TEST(Demodulator, ArraysStartAtTheirCapacitiesAndGrowWithZeros) {
    DemodulatorArrays arrays;
    const std::vector<uint8_t> input = toneSamples(kMaxFrameLength, 8000, 2000);
    demodulateFrame(arrays, demodSettings(5760), input.data());
    EXPECT_EQ(arrays.scaledInput.size(), 23041u);
    EXPECT_EQ(arrays.highPassed.size(), 23041u);
    EXPECT_EQ(arrays.demodBuffer.size(), kDemodBufferSize);

    demodulateFrame(arrays, demodSettings(kMaxFrameLength), input.data());
    // The last output, at index kMaxFrameLength, reads 23 entries further, hence a length of at
    // least kMaxFrameLength + 24.
    ASSERT_GE(arrays.scaledInput.size(), size_t{kMaxFrameLength} + 24);
    ASSERT_GE(arrays.demodBuffer.size(), 3 * size_t{kMaxFrameLength} + 3);
    // The look-ahead past the long frame reads only grown, zero entries.
    EXPECT_FLOAT_EQ(arrays.highPassed[kMaxFrameLength],
                    kHighPassTaps[0] * 24 * input[kMaxFrameLength]);
    EXPECT_NEAR(arrays.demodBuffer[3 * 44700 + 2], 0.233, 0.006);

    DemodulatorArrays tiny;
    demodulateFrame(tiny, demodSettings(2), input.data());
    // The same rule at the small end: 2 + 24 = 26 entries.
    EXPECT_GE(tiny.scaledInput.size(), 26u);
    EXPECT_FLOAT_EQ(tiny.highPassed[2], kHighPassTaps[0] * 24 * input[2]);
}

struct ChainCase {
    int32_t frameLength;
    int32_t rate;
    int32_t nco;
    int32_t lowPass;
};

TEST(Demodulator, MatchesThePlainChainBitForBit) {
    // Rate 1 with nco 1 makes every phase step exactly 2 pi: reaching it does not wrap.
    const ChainCase cases[] = {{5760, 8000, 1700, 1200}, {5761, 11025, 1700, 800},
                               {5603, 8000, 3500, 1500}, {7, 8000, 1000, 1200},
                               {300, 1, 1, 1200},        {300, 8000, 12000, 800},
                               {100, 8000, 12000, 1200}, {6000, 8000, 12000, 1500}};
    // One noise input serves all cases; each uses just the beginning its frame length asks for.
    const std::vector<uint8_t> input = noiseSamples(kMaxFrameLength + 1);
    DemodulatorArrays reused;
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frameLength << " " << c.rate << " " << c.nco << " " << c.lowPass);
        const DemodulatorSettings state = demodSettings(c.frameLength, c.rate, c.nco, c.lowPass);
        DemodulatorArrays fresh;
        demodulateFrame(fresh, state, input.data());
        // The empty last argument means no samples are left over from an earlier frame.
        const std::vector<float> expected = reference::plainChain(input, state, {});
        // Arrays that earlier cases with other settings and lengths have been through.
        const std::vector<float> expectedReused =
            reference::plainChain(input, state, reused.scaledInput);
        // This call overwrites reused.scaledInput, so the expectation above has to be computed
        // from the leftovers first.
        demodulateFrame(reused, state, input.data());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Comparing bytes makes the match exact: equal NaN patterns pass, while 0 and -0
            // differ.
            ASSERT_EQ(std::memcmp(&fresh.demodBuffer[i], &expected[i], sizeof(float)), 0) << i;
            ASSERT_EQ(std::memcmp(&reused.demodBuffer[i], &expectedReused[i], sizeof(float)), 0)
                << i;
        }
    }
}

}  // namespace
