// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's demodulator through the full band against the widest low-pass: both
// read a steady tone at its frequency, at the same place in the stream, and the full band
// follows a change of tone within two or three samples, where the low-pass takes four to six.
#include "rx/lock/stream_demodulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kStep = 1000;
constexpr double kAfterHz = 1700;

// A tone of `before` Hz up to sample kStep, then kAfterHz, as 8-bit samples.
std::vector<uint8_t> toneStep(double before, int32_t rate) {
    std::vector<uint8_t> samples;
    double phase = 0;
    for (int n = 0; n < 2 * kStep; ++n) {
        phase += 2 * 3.14159265358979323846 * (n < kStep ? before : kAfterHz) / rate;
        samples.push_back(static_cast<uint8_t>(std::lround(128 + 60 * std::sin(phase))));
    }
    return samples;
}

std::vector<float> demodulate(const std::vector<uint8_t>& samples, int32_t rate, int32_t lowPass) {
    StreamDemodulator demodulator(rate);
    demodulator.setLowPass(lowPass);
    std::vector<float> frequencies, widest;
    WideBandPower power;
    for (size_t at = 0; at < samples.size(); at += 64) {
        demodulator.process(samples.data() + at, std::min<size_t>(64, samples.size() - at),
                            frequencies, power, &widest);
    }
    if (lowPass == kFullBand) {
        EXPECT_EQ(widest.size(), frequencies.size());
    }
    return frequencies;
}

// Samples from the first that lies a tenth of the way from the first tone to the second to
// the first that lies nine tenths of the way.
int riseSamples(const std::vector<float>& frequencies, double before) {
    int start = -1;
    for (int n = kStep - 10; n < kStep + 10; ++n) {
        const double done = (frequencies[n] - before) / (kAfterHz - before);
        if (start < 0 && done > 0.1) start = n;
        if (done > 0.9) return n - start;
    }
    return 100;
}

TEST(FullBand, ReadsSteadyTonesAndFollowsAChangeSooner) {
    for (int32_t rate : {8000, 11025}) {
        for (double hz : {1200.0, 1500.0, 2010.0}) {
            SCOPED_TRACE(testing::Message() << rate << " " << hz);
            const std::vector<uint8_t> samples = toneStep(hz, rate);
            const std::vector<float> full = demodulate(samples, rate, kFullBand);
            const std::vector<float> wide = demodulate(samples, rate, kWidestLowPass);
            ASSERT_EQ(full.size(), wide.size());
            double fullMean = 0, wideMean = 0;
            for (int n = 300; n < 900; ++n) {
                fullMean += full[n] / 600;
                wideMean += wide[n] / 600;
            }
            EXPECT_NEAR(fullMean, hz, 0.5);
            EXPECT_NEAR(wideMean, hz, 0.5);
            const int fullRise = riseSamples(full, hz);
            const int wideRise = riseSamples(wide, hz);
            EXPECT_LE(fullRise, 3);
            EXPECT_GE(wideRise, fullRise + 2);
            std::printf(
                "%d Hz at %d: rise %d samples through the full band, %d through the widest\n",
                static_cast<int>(hz), rate, fullRise, wideRise);
        }
    }
}

}  // namespace
