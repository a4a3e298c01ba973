// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning aids' analysis of the input: the transform against a direct sum, a tone's band
// and level at both rates, fifteen slices a second whatever the buffers, and the level meter's
// peak, clipping mark and hold.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "rx/tuning/fft.h"
#include "rx/tuning/input_analysis.h"
#include "rx/tuning/level_hold.h"
#include "signal/signal_format.h"
#include "tests/support/eight_bit_tone.h"

namespace {

// Drives the analyser with generated eight-bit sound and judges it by the slices its callback
// delivers, gathered into a vector that the tests can count, index and compare. A Slice holds its
// own copy of the bands, so it outlives the callback that reported it. Tests that need independent
// results build a fresh analyser, while the one about uneven buffers feeds a single analyser many
// times and relies on it carrying on from call to call. The transform and the level hold are
// tested alone, on random numbers and on hand-made levels.
struct Slice {
    std::vector<float> bands;
    InputLevel level;
};

// The analyser comes by reference so that successive calls continue one stream. A call may deliver
// no slice or several, depending on the length of samples.
std::vector<Slice> slicesOf(InputAnalyser& analyser, const std::vector<uint8_t>& samples) {
    std::vector<Slice> slices;
    analyser.analyse(samples.data(), samples.size(), [&](const float* bands, const InputLevel& l) {
        // bands points at kTuningBands floats, copied here while the callback runs.
        slices.push_back({std::vector<float>(bands, bands + kTuningBands), l});
    });
    return slices;
}

// Of equal maxima the first wins. An empty vector would give 0, which is no valid index, so
// callers pass the bands of a real slice.
int loudestBand(const std::vector<float>& bands) {
    return static_cast<int>(std::max_element(bands.begin(), bands.end()) - bands.begin());
}

TEST(Fft, MatchesTheDirectSum) {
    for (size_t size : {size_t{2}, size_t{16}, size_t{1024}}) {
        // Seeding with the size makes the data the same on every run, so a failure can be
        // repeated.
        std::mt19937 random(static_cast<unsigned>(size));
        std::uniform_real_distribution<float> value(-1, 1);
        std::vector<std::complex<float>> data(size);
        for (auto& x : data) x = {value(random), value(random)};
        // The transform works in place, so the direct sum needs a copy of what went in.
        const std::vector<std::complex<float>> input = data;
        Fft(size).transform(data);
        for (size_t k = 0; k < size; ++k) {
            std::complex<double> sum = 0;
            for (size_t n = 0; n < size; ++n) {
                // Reducing k * n by whole turns before the multiplication keeps the angle small
                // and precise: for size 1024, k = n = 1023 gives 1046529 % 1024 = 1, a single step
                // instead of over a thousand turns.
                const double angle = -2 * std::numbers::pi * static_cast<double>(k * n % size) /
                                     static_cast<double>(size);
                sum += std::complex<double>(input[n]) * std::polar(1.0, angle);
            }
            // The sum is not divided by the size, so this also pins the transform as unscaled.
            EXPECT_NEAR(data[k].real(), sum.real(), 1e-3) << size << " bin " << k;
            EXPECT_NEAR(data[k].imag(), sum.imag(), 1e-3) << size << " bin " << k;
        }
    }
}

TEST(InputAnalyser, PutsAToneInItsBandAtItsLevel) {
    const double tones[] = {600, kSyncFrequency, kBlackFrequency, 1700, kWhiteFrequency, 2300};
    for (int rate : {kLowRate, kHighRate}) {
        for (double hertz : tones) {
            InputAnalyser analyser(rate);
            // Half of full scale: -6 dB, give or take the window's scalloping between bins.
            const std::vector<Slice> slices =
                slicesOf(analyser, eightBitTone(rate, hertz, 0.5, static_cast<size_t>(rate)));
            ASSERT_FALSE(slices.empty());
            // The last slice is taken because it has the most of the tone behind it.
            const std::vector<float>& bands = slices.back().bands;
            // Truncation gives the band that contains the frequency; the check below allows one
            // band either side for a tone near a boundary.
            const int expected = static_cast<int>(hertz / kTuningBandHertz);
            const int loudest = loudestBand(bands);
            EXPECT_LE(std::abs(loudest - expected), 1) << rate << " Hz, tone " << hertz;
            EXPECT_NEAR(bands[loudest], -6.0, 1.6) << rate << " Hz, tone " << hertz;
            // 100 Hz off the tone the window has let almost nothing leak.
            const int away = static_cast<int>(100 / kTuningBandHertz);
            // The index is clamped to the bands that exist. A limit of -50 is about 44 dB below
            // the tone's own -6.
            EXPECT_LT(bands[std::min(kTuningBands - 1, expected + away)], -50) << hertz;
            EXPECT_LT(bands[std::max(0, expected - away)], -50) << hertz;
        }
    }
}

TEST(InputAnalyser, FifteenSlicesASecondWhateverTheBuffers) {
    for (int rate : {kLowRate, kHighRate}) {
        // Three seconds of sound, so 3 x 15 = 45 slices are due at either rate.
        const std::vector<uint8_t> samples = eightBitTone(rate, 1500, 0.3, 3 * rate);
        InputAnalyser whole(rate);
        const std::vector<Slice> once = slicesOf(whole, samples);
        EXPECT_EQ(once.size(), 3u * kTuningSlicesPerSecond) << rate;

        // The same sound in uneven buffers gives the same slices.
        InputAnalyser pieces(rate);
        std::vector<Slice> pieced;
        size_t at = 0;
        // Buffer lengths run 1, 10, 37, 118 and so on, from far less than a slice to several
        // slices at once, so that slice boundaries fall at varied places within the buffers.
        for (size_t length = 1; at < samples.size(); length = length * 3 + 7) {
            const std::vector<uint8_t> part(
                samples.begin() + at, samples.begin() + std::min(samples.size(), at + length));
            for (Slice& slice : slicesOf(pieces, part)) pieced.push_back(std::move(slice));
            at += part.size();
        }
        // This has to stop the test on a mismatch, since the loop below indexes both vectors by
        // the same i.
        ASSERT_EQ(pieced.size(), once.size()) << rate;
        for (size_t i = 0; i < once.size(); ++i) {
            // Exact equality is meant: the bands may depend on the samples alone, not on where a
            // buffer ended.
            EXPECT_EQ(pieced[i].bands, once[i].bands) << rate << " slice " << i;
            EXPECT_EQ(pieced[i].level.peak, once[i].level.peak) << rate << " slice " << i;
        }
    }
}

TEST(InputAnalyser, MarksClippingWhereTheInputReachesTheEndOfItsRange) {
    struct Case {
        const char* what;
        double amplitude;
        // Peak is a fraction of full scale and stops at 1, since a byte cannot hold more however
        // far the tone is overdriven.
        float peak;
        bool clipped;
    };
    const Case cases[] = {
        {"silence", 0, 0, false},
        {"a clean tone", 0.7, 0.7f, false},
        {"a tone just short of full scale", 0.98, 0.98f, false},
        {"a tone that reaches the end of the range", 1.0, 1.0f, true},
        {"a tone overdriven to twice full scale", 2.0, 1.0f, true},
        {"a tone overdriven by a fifth", 1.2, 1.0f, true},
    };
    for (const Case& c : cases) {
        for (int rate : {kLowRate, kHighRate}) {
            InputAnalyser analyser(rate);
            const std::vector<Slice> slices =
                slicesOf(analyser, eightBitTone(rate, kBlackFrequency, c.amplitude, rate / 2));
            ASSERT_FALSE(slices.empty());
            // Every slice is checked, so a clipping tone has to mark each one, not just the
            // loudest.
            for (const Slice& slice : slices) {
                EXPECT_EQ(slice.level.clipped, c.clipped) << c.what << " at " << rate;
                // The peaks 0.98 and 1.0 lie within about one tolerance of each other; it is the
                // clipped flag that tells those cases apart.
                EXPECT_NEAR(slice.level.peak, c.peak, 0.02) << c.what << " at " << rate;
            }
        }
    }
}

// Samples 0 and 255 are the ends of the range and count as clipping; their neighbours 1 and 254 do
// not.
TEST(InputAnalyser, OneSampleAtEitherEndClipsItsSliceAndNoOther) {
    struct Case {
        uint8_t sample;
        bool clipped;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{254, false}, Case{255, true}}) {
        InputAnalyser analyser(kLowRate);
        // Three slices of silence, 128 being the middle of the range. The odd sample goes into the
        // second, so the first and third show whether the mark spreads either way.
        std::vector<uint8_t> samples(3 * analyser.sliceSamples(), 128);
        samples[analyser.sliceSamples() + 7] = c.sample;
        const std::vector<Slice> slices = slicesOf(analyser, samples);
        ASSERT_EQ(slices.size(), 3u);
        EXPECT_FALSE(slices[0].level.clipped) << int{c.sample};
        EXPECT_EQ(slices[1].level.clipped, c.clipped) << int{c.sample};
        EXPECT_FALSE(slices[2].level.clipped) << int{c.sample};
    }
}

TEST(LevelHold, HoldsThePeakThenLetsItFallAndKeepsTheClipMarkLit) {
    LevelHold hold;
    const double slice = 1.0 / kTuningSlicesPerSecond;
    hold.take({1.0f, true}, slice);
    EXPECT_NEAR(hold.heldDb(), 0, 1e-9);
    EXPECT_TRUE(hold.clipShown());
    // Quiet from here on: the peak stays for the hold time, the clip mark a little longer.
    double elapsed = 0;
    while (elapsed + slice < kPeakHoldSeconds) {
        hold.take({0.1f, false}, slice);
        elapsed += slice;
    }
    // A level of 0.1 is 20 * log10(0.1) = -20 dB, while the held peak is still at the 0 dB of the
    // first take.
    EXPECT_NEAR(hold.currentDb(), -20, 1e-6);
    EXPECT_NEAR(hold.heldDb(), 0, 1e-9);
    EXPECT_TRUE(hold.clipShown());
    // These three slices carry the hold past its time and into the fall, but not all the way down
    // to -20. They are not added to elapsed, which from here on runs three slices behind the time
    // the hold has been given.
    for (int i = 0; i < 3; ++i) hold.take({0.1f, false}, slice);
    EXPECT_LT(hold.heldDb(), 0);
    EXPECT_GT(hold.heldDb(), -20);
    while (elapsed < kClipHoldSeconds + slice) {
        hold.take({0.1f, false}, slice);
        elapsed += slice;
    }
    EXPECT_FALSE(hold.clipShown());
    // Falling at its rate, the held peak comes down to the level and stays there.
    while (elapsed < kPeakHoldSeconds + 20 / kPeakFallDbPerSecond + 2 * slice) {
        // Falling from 0 to -20 dB takes 20 / kPeakFallDbPerSecond seconds after the hold time;
        // two slices are added as margin.
        hold.take({0.1f, false}, slice);
        elapsed += slice;
    }
    EXPECT_NEAR(hold.heldDb(), -20, 1e-6);
    // Zero has no finite logarithm, so silence reads as exactly the meter's floor.
    EXPECT_EQ(peakDb(0), kMeterFloorDb);
}

}  // namespace
