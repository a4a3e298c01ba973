// SPDX-License-Identifier: GPL-3.0-or-later
// The demodulator's filters, mixer and discriminator on every instruction-set path, each path
// called by name whatever this processor would pick: each gives the bits the plain
// one-at-a-time sum in tap order gives, at any length and any alignment, so that no receiver's
// picture depends on the processor it runs on; and so does the whole stream demodulator.
#include "rx/lock/demodulator_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "rx/lock/catmull_rom.h"
#include "rx/lock/stream_demodulator.h"

namespace {

// Runs each kernel once per instruction set on seeded noise and hand-placed edge values, and
// compares the results by bit pattern with scalar references: tapOrderSum for filters and mixers,
// plainStep for the discriminator, catmullRom for interpolation. Kernels whose names end in With
// take the set as an argument. The whole demodulator instead follows the set chosen through
// takeInstructionSet, which is shared state, so the last test sets it before each run and restores
// it afterwards. That test has no scalar reference and measures the wider paths against the SSE2
// run.
constexpr InstructionSet kSets[] = {InstructionSet::sse2, InstructionSet::avx2,
                                    InstructionSet::avx512};

// Lengths around every block size the paths use (4, 8 and 16 lanes, six vectors at a time),
// and a whole frame.
constexpr size_t kCounts[] = {0,  1,  3,  4,  5,  7,  8,  9,   17,  23,  24,
                              25, 47, 48, 49, 95, 96, 97, 191, 200, 5760};

// The fixed seed repeats the same values on each run with a given standard library. Another
// library may draw different floats from the same seed, which does no harm because the expected
// results are computed from these same values. Callers give each channel its own seed so that
// swapped channels cannot pass unnoticed.
std::vector<float> noise(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> level(-128.0f, 128.0f);
    std::vector<float> values(count);
    for (float& value : values) value = level(generator);
    return values;
}

// Every path is checked on a processor of the kind the project is built on; one that lacks a
// set says so.
bool runsHere(InstructionSet set) {
    if (processorRuns(set)) return true;
    // ADD_FAILURE marks the test as failed without leaving it, so the caller can skip this set and
    // still check the others.
    ADD_FAILURE() << instructionSetName(set) << " not on this processor: not checked";
    return false;
}

// Comparing bytes is stricter than == for zeros, since 0.0 and -0.0 differ, and looser for NaN,
// which == never finds equal to itself. The interpolation test needs the second property to
// recognise positions that were left untouched.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Float addition is not associative, so the order from the first tap to the last is part of the
// expected result. The sum starts from the first product and not from 0, because 0 + -0.0 gives
// +0.0 and would lose a sign bit. It reads kFilterTaps samples from x onwards.
float tapOrderSum(const float* x, const FloatTaps& taps) {
    float sum = taps.at[0] * x[0];
    for (int k = 1; k < kFilterTaps; ++k) sum += taps.at[k] * x[k];
    return sum;
}

// Reads the phase step between two (sine, cosine) pairs. The cross product is the sine of the
// angle between them times both lengths, and twice that over the summed squares is the sine itself
// when the lengths are equal. A short arcsine series then turns it into radians.
float plainStep(float s0, float c0, float s1, float c1) {
    const float cross = s0 * c1 - c0 * s1;
    // With both pairs at zero the floor makes the ratio 0 / 1e-20 = 0 instead of a NaN from 0 / 0.
    // At ordinary levels it vanishes in rounding. The order of the additions matters to the last
    // bit.
    const float energy = s0 * s0 + c0 * c0 + s1 * s1 + c1 * c1 + 1e-20f;
    // Twice the cross product cannot exceed the energy in exact arithmetic, so the clamp only
    // catches rounding just past 1 or -1.
    const float v = std::fmin(std::fmax(2 * cross / energy, -1.0f), 1.0f);
    const float v2 = v * v;
    // These are the arcsine terms up to the seventh power. At v = 1 they give 1 + 0.1667 + 0.075 +
    // 0.0446, about 1.286, where the true arcsine is 1.571, so large steps read short.
    return v * (1.0f + v2 * (1.0f / 6 + v2 * (3.0f / 40 + v2 * (5.0f / 112))));
}

TEST(DemodulatorKernels, EveryPathFiltersBitForBitAsTheSumInTapOrder) {
    const FloatTaps filters[] = {floatTaps(kHighPassTaps), floatTaps(kLowPass800Taps),
                                 floatTaps(kLowPass1200Taps), floatTaps(kLowPass1500Taps)};
    // The last of 5760 outputs needs kFilterTaps - 1 further samples, and the largest offset adds
    // 3, which together make kFilterTaps + 2.
    const std::vector<float> x = noise(5760 + kFilterTaps + 2, 7);
    for (InstructionSet set : kSets) {
        if (!runsHere(set)) continue;
        for (const FloatTaps& taps : filters) {
            for (size_t count : kCounts) {
                // Inputs and outputs off any vector's alignment too.
                for (size_t offset : {0, 1, 3}) {
                    // The NaN fill makes an output that a path forgets to write fail the
                    // comparison, whatever the expected value is.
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

// The high-pass times the oscillator, the analytic signal mixed down, and one or two low-passes
// over both products, from filter's sums.
TEST(DemodulatorKernels, EveryPathMixesAndFiltersPairsBitForBitAsTheSumInTapOrder) {
    const FloatTaps highPass = floatTaps(kHighPassTaps);
    const FloatTaps lowPass = floatTaps(kLowPass1200Taps);
    const std::vector<float> x = noise(5760 + kFilterTaps + 2, 21),
                             y = noise(5760 + kFilterTaps + 2, 22);
    const std::vector<float> sine = noise(5760 + 3, 23), cosine = noise(5760 + 3, 24);
    for (InstructionSet set : kSets) {
        if (!runsHere(set)) continue;
        for (size_t count : kCounts) {
            for (size_t offset : {0, 1, 3}) {
                std::vector<float> mixSin(count + offset, NAN), mixCos(count + offset, NAN);
                highPassAndMixWith(set, x.data() + offset, sine.data() + offset,
                                   cosine.data() + offset, count, highPass, mixSin.data() + offset,
                                   mixCos.data() + offset);
                std::vector<float> realSin(count + offset, NAN), realCos(count + offset, NAN);
                // The first input is low-passed to give the quadrature part, while 3.5 is
                // subtracted from the second to give the real part. The constant is not zero, so a
                // path that drops the subtraction fails.
                analyticMixWith(set, x.data() + offset, y.data() + offset, 3.5f,
                                sine.data() + offset, cosine.data() + offset, count, lowPass,
                                realSin.data() + offset, realCos.data() + offset);
                std::vector<float> outSin(count + offset, NAN), outCos(count + offset, NAN);
                lowPassPairWith(set, x.data() + offset, y.data() + offset, count, lowPass,
                                outSin.data() + offset, outCos.data() + offset);
                std::vector<float> twoSin[2], twoCos[2];
                for (int f = 0; f < 2; ++f) {
                    twoSin[f].assign(count + offset, NAN);
                    twoCos[f].assign(count + offset, NAN);
                }
                // Passing the high-pass as the second filter keeps the two results distinct, so a
                // path that used one filter twice or swapped the outputs would be caught.
                lowPassTwoPairsWith(set, x.data() + offset, y.data() + offset, count, lowPass,
                                    highPass, twoSin[0].data() + offset, twoCos[0].data() + offset,
                                    twoSin[1].data() + offset, twoCos[1].data() + offset);
                for (size_t p = offset; p < offset + count; ++p) {
                    const float high = tapOrderSum(x.data() + p, highPass);
                    ASSERT_TRUE(sameBits(mixSin[p], sine[p] * high) &&
                                sameBits(mixCos[p], cosine[p] * high))
                        << instructionSetName(set) << " count " << count << " mixer output " << p;
                    ASSERT_TRUE(sameBits(outSin[p], tapOrderSum(x.data() + p, lowPass)) &&
                                sameBits(outCos[p], tapOrderSum(y.data() + p, lowPass)))
                        << instructionSetName(set) << " count " << count << " low-pass output "
                        << p;
                    const float quadrature = tapOrderSum(x.data() + p, lowPass);
                    const float real = y[p] - 3.5f;
                    // This turns the analytic signal back by the oscillator's phase. For a signal
                    // at angle a and an oscillator at angle b, the cosine output is cos(a - b) and
                    // the sine output is -sin(a - b), the sign convention the discriminator reads
                    // as a positive step.
                    ASSERT_TRUE(sameBits(realCos[p], real * cosine[p] + quadrature * sine[p]) &&
                                sameBits(realSin[p], real * sine[p] - quadrature * cosine[p]))
                        << instructionSetName(set) << " count " << count << " analytic output "
                        << p;
                    // The first filter's outputs are compared with lowPassPairWith's, which the
                    // assertion above has just tied to the reference sums.
                    ASSERT_TRUE(sameBits(twoSin[0][p], outSin[p]) &&
                                sameBits(twoCos[0][p], outCos[p]) &&
                                sameBits(twoSin[1][p], tapOrderSum(x.data() + p, highPass)) &&
                                sameBits(twoCos[1][p], tapOrderSum(y.data() + p, highPass)))
                        << instructionSetName(set) << " count " << count
                        << " two low-passes' output " << p;
                }
            }
        }
    }
}

TEST(DemodulatorKernels, EveryPathDiscriminatesBitForBitAsOneStepAtATime) {
    // Each step reads a pair and the one after it, so 5760 steps need 5761 pairs, plus 3 for the
    // largest offset.
    std::vector<float> sine = noise(5761 + 3, 11), cosine = noise(5761 + 3, 12);
    // Pairs at rest (the energy floor alone), and at a quarter turn (a ratio of exactly 1).
    for (size_t i = 40; i < 60; ++i) sine[i] = cosine[i] = 0;
    sine[100] = 1, cosine[100] = 0, sine[101] = 0, cosine[101] = 1;
    // Here the cross product is 0 * 0 - 1 * 1 = -1 and the energy 2, so the ratio is -1, the other
    // end of the clamp from the turn at 100.
    sine[200] = 0, cosine[200] = 1, sine[201] = 1, cosine[201] = 0;
    for (InstructionSet set : kSets) {
        if (!runsHere(set)) continue;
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
                std::vector<float> hertz(count + offset, NAN);
                discriminateToFrequenciesWith(set, sine.data() + offset, cosine.data() + offset,
                                              count, 1600.0f, 1273.2395f, hertz.data() + offset);
                // Two chains at once: this one, and the same pairs the other way round.
                std::vector<float> first(count + offset, NAN), second(count + offset, NAN);
                // Exchanging sine and cosine reverses the sign of the cross product, so the two
                // chains expect different frequencies and a mix-up between them shows.
                const float* sines[] = {sine.data() + offset, cosine.data() + offset};
                const float* cosines[] = {cosine.data() + offset, sine.data() + offset};
                float* outs[] = {first.data() + offset, second.data() + offset};
                discriminateTwoToFrequenciesWith(set, sines, cosines, count, 1600.0f, 1273.2395f,
                                                 outs);
                for (size_t at = offset; at < offset + count; ++at) {
                    // Builds on steps already checked above: a step of 0 gives 1600, and a step of
                    // 0.1 gives about 1727.3.
                    const float expected = 1600.0f + 1273.2395f * steps[at];
                    // The swapped chain is worked out afresh and not by negating the step, because
                    // its energy adds the last two squares in the other order and may round
                    // differently.
                    const float swapped =
                        1600.0f +
                        1273.2395f * plainStep(cosine[at], sine[at], cosine[at + 1], sine[at + 1]);
                    ASSERT_TRUE(sameBits(hertz[at], expected) && sameBits(first[at], expected) &&
                                sameBits(second[at], swapped))
                        << instructionSetName(set) << " count " << count << " frequency " << at;
                }
            }
        }
    }
}

// What the mixer gives for a tone above its oscillator: (-sin, cos) of a phase that advances by
// w a sample, and the step read is w, as near as the bounded arcsine reads it in the band.
TEST(DemodulatorKernels, TheStepIsThePhaseAdvanceOfTheTurningPair) {
    // The tolerance has to cover the arcsine terms left out of the series. At 0.7 the sine is
    // about 0.644, and the first missing term, 35/1152 times its ninth power, is about 0.0006,
    // well inside 0.003.
    for (double w : {-0.7, -0.2, 0.0, 0.05, 0.3, 0.7}) {
        std::vector<float> sine(301), cosine(301);
        for (size_t i = 0; i < sine.size(); ++i) {
            // The minus sign makes a rising phase give a positive step, since the cross product is
            // the sine of the earlier angle minus the later one. The amplitude of 40 cancels in
            // the division by energy.
            sine[i] = static_cast<float>(-40 * std::sin(w * static_cast<double>(i) + 0.4));
            cosine[i] = static_cast<float>(40 * std::cos(w * static_cast<double>(i) + 0.4));
        }
        std::vector<float> steps(300);
        discriminate(sine.data(), cosine.data(), steps.size(), steps.data());
        for (float step : steps) ASSERT_NEAR(step, w, 3e-3) << "advance " << w;
    }
}

// A line's cubic interpolation, over stretches that start and end anywhere, with the drift of
// a slow or fast clock.
TEST(DemodulatorKernels, EveryPathInterpolatesBitForBitAsOneCubicAtATime) {
    const std::vector<float> line = noise(100, 31);
    for (InstructionSet set : kSets) {
        if (!runsHere(set)) continue;
        for (int first : {0, 1, 5, 17}) {
            // The ends give an empty stretch, a single position, lengths just below and at 16
            // lanes, two full vectors with one left over, and a run to the end of the output.
            for (int end : {first, first + 1, first + 15, first + 16, first + 33, 96}) {
                for (float drift : {-0.003f, 0.0f, 0.0021f}) {
                    std::vector<float> out(96, NAN);
                    // Starting 2 samples in leaves room for the cubic, which reads from one sample
                    // before its position to two after. Position 0 reaches back to index 1, and
                    // position 95 reaches forward to index 99, the last of the 100.
                    interpolateCubicWith(set, line.data() + 2, first, end, 0.37f, drift, 1.0f,
                                         out.data());
                    for (int k = 0; k < 96; ++k) {
                        // The drift is counted from position 0 and not from the start of the
                        // stretch. At k = 10 with drift 0.0021, t is 0.37 + 0.021 - 1 = -0.609
                        // whichever stretch contains it.
                        const float t = 0.37f + static_cast<float>(k) * drift - 1.0f;
                        const float* at = line.data() + 2 + k;
                        // Outside the stretch nothing is written.
                        const float expected = k < first || k >= end
                                                   ? NAN
                                                   : catmullRom(at[-1], at[0], at[1], at[2], t);
                        ASSERT_TRUE(sameBits(out[k], expected))
                            << instructionSetName(set) << " stretch " << first << ".." << end
                            << " drift " << drift << " position " << k;
                    }
                }
            }
        }
    }
}

// A picture row from grey levels out of range either way, at and beside the halves that round
// up, and anywhere between.
TEST(DemodulatorKernels, EveryPathLaysTheSameRowOfClampedRoundedLevels) {
    std::vector<float> grey = noise(kLineSamples, 41);
    // Noise between -128 and 128 becomes grey between about -26 and 281, so both limits are
    // crossed by ordinary values as well as by the edges below.
    for (float& level : grey) level = 1.2f * level + 127.5f;
    const float edges[] = {-INFINITY, -1000, -0.6f,  -0.5f,  0,       0.49f, 0.5f,   1.5f,
                           127.5f,    128,   254.4f, 254.5f, 254.99f, 255,   255.6f, INFINITY};
    std::copy(std::begin(edges), std::end(edges), grey.begin() + 40);
    for (InstructionSet set : kSets) {
        if (!runsHere(set)) continue;
        // Each pixel takes three bytes. The extra byte at the end holds 7 as a guard against a
        // vector store running past the row.
        std::vector<uint8_t> row(3 * kLineSamples + 1, 7);
        greyRowWith(set, grey.data(), row.data());
        for (int x = 0; x < kLineSamples; ++x) {
            // Clamping comes first so that the cast stays within a byte: infinity becomes 255,
            // then 255.5, then 255. Adding a half and truncating rounds halves up, so 0.5 gives 1,
            // where rounding to even would give 0.
            const auto level = static_cast<uint8_t>(std::clamp(grey[x], 0.0f, 255.0f) + 0.5f);
            for (int colour = 0; colour < 3; ++colour)
                ASSERT_EQ(row[3 * x + colour], level)
                    << instructionSetName(set) << " pixel " << x << " of grey " << grey[x];
        }
        EXPECT_EQ(row.back(), 7) << instructionSetName(set) << " wrote past the row";
    }
}

// The whole stream demodulator through every low-pass and the full band, in steps of every
// size, gives the same frequencies, widest frequencies and power on every path.
TEST(DemodulatorKernels, TheStreamDemodulatorGivesTheSameBitsOnEveryPath) {
    std::vector<uint8_t> samples(3000);
    double phase = 0;
    std::mt19937 generator(5);
    std::normal_distribution<double> hiss(0, 6);
    for (size_t n = 0; n < samples.size(); ++n) {
        // The phase is accumulated from a frequency that swings between 1000 and 2000 Hz at 8000
        // samples a second, so it stays continuous while the frequency changes.
        phase +=
            2 * 3.14159265358979 * (1500 + 500 * std::sin(0.01 * static_cast<double>(n))) / 8000;
        // The tone alone spans 68 to 188, which leaves more than eleven standard deviations of
        // noise before either end of the byte range.
        samples[n] =
            static_cast<uint8_t>(std::lround(128 + 60 * std::sin(phase) + hiss(generator)));
    }
    struct Output {
        std::vector<float> frequencies, widest;
        WideBandPower power;
    };
    const auto demodulate = [&](InstructionSet set, int32_t lowPass) {
        // The set is chosen before the demodulator is built, so construction and processing both
        // run under it. A new demodulator for each call keeps history from one run out of the
        // next.
        takeInstructionSet(set);
        StreamDemodulator demodulator(8000);
        demodulator.setLowPass(lowPass);
        demodulator.setFullBandShare(0.6f);
        Output out;
        // Steps of the receiver's size, odd ones, and more than the demodulator takes at once.
        size_t at = 0;
        // These steps take 1500 of the 3000 samples, and the call after the loop takes the other
        // 1500 at once.
        for (size_t step : {64, 64, 7, 1, 300, 64, 1000}) {
            demodulator.process(samples.data() + at, step, out.frequencies, out.power, &out.widest);
            at += step;
        }
        demodulator.process(samples.data() + at, samples.size() - at, out.frequencies, out.power,
                            &out.widest);
        // The choice outlives this call, so without this line later tests in the same process
        // would run on the set under test.
        takeInstructionSet(machineInstructionSet());
        return out;
    };
    // Sizes are compared first so that memcmp cannot read past the shorter vector. The empty case
    // is settled separately because an empty vector's data() may be null, which memcmp does not
    // allow even for zero bytes.
    const auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
    };
    for (int32_t lowPass : {800, 1200, 1500, kFullBand}) {
        const Output plain = demodulate(InstructionSet::sse2, lowPass);
        // The last kLookAhead samples have no output yet because the filters still need later
        // input. Checking the count also prevents two empty results from passing as equal.
        ASSERT_EQ(plain.frequencies.size(), samples.size() - StreamDemodulator::kLookAhead);
        for (InstructionSet set : {InstructionSet::avx2, InstructionSet::avx512}) {
            // A missing set is passed over quietly here, since the kernel tests already report it
            // as a failure through runsHere.
            if (!processorRuns(set)) continue;
            const Output wide = demodulate(set, lowPass);
            EXPECT_TRUE(same(wide.frequencies, plain.frequencies))
                << instructionSetName(set) << " low-pass " << lowPass;
            EXPECT_TRUE(same(wide.widest, plain.widest))
                << instructionSetName(set) << " low-pass " << lowPass;
            EXPECT_TRUE(same(wide.power.meanSquare, plain.power.meanSquare) &&
                        same(wide.power.meanFourth, plain.power.meanFourth))
                << instructionSetName(set) << " low-pass " << lowPass;
        }
    }
}

}  // namespace
