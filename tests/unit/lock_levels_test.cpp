// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's levels against pictures whose left and right edges differ, which is
// where the sync sits between two unlike tones: the mistuning read from the sync must stay
// near the true one, and the picture as shown (not aligned by any search) must keep the sent
// grey levels, on the station's own clean signal and through mistuned, noisy paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rx/lock/line_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/lock_reception.h"
#include "tests/support/path_faults.h"
#include "tests/support/picture_match.h"
#include "tests/support/test_picture.h"
#include "tx/synthesis.h"

namespace {

using lock_reception::Levels;
using lock_reception::meanLevelError;
using lock_reception::ownSignal;
using lock_reception::pictureOf;
using lock_reception::receive;
using lock_reception::Received;
using lock_reception::resampledOwnSignal;

const Levels kGrey = [](int, int) { return 128; };
const Levels kBlack = [](int, int) { return 0; };
const Levels kWhite = [](int, int) { return 255; };
// Columns 0..45 white and 46..92 black: the sync lies between black after it and white before.
const Levels kWhiteLeft = [](int x, int) { return x < 46 ? 255 : 0; };
const Levels kBlackLeft = [](int x, int) { return x < 46 ? 0 : 255; };
const Levels kGradient = [](int x, int) { return 255 - x * 255 / (kTxColumns - 1); };
const Levels kCard = [](int x, int y) { return testPictureLevel(x, y); };

struct LevelCase {
    const char* name;
    Levels picture;
    int32_t rate;
    // The path; a clean path sends the station's own output instead.
    double tuningHz = 0;
    double snrDb = INFINITY;
    double clockPpm = 0;
    double tuningWithin = 0;
    double levelsWithin = 0;
    // Frames sent: in heavy noise the tuning is read over as many lines as the noise calls for.
    int frames = 6;
};

class LockLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(LockLevels, ShowTheSentGreyLevels) {
    const LevelCase& c = GetParam();
    const TxPicture sent = pictureOf(c.picture);
    std::vector<uint8_t> samples;
    if (std::isfinite(c.snrDb) || c.tuningHz != 0) {
        impaired::Path path;
        path.rate = c.rate;
        path.tuningHz = c.tuningHz;
        path.snrDb = c.snrDb;
        path.clockPpm = c.clockPpm;
        samples = impaired::record(sent, {{0, c.frames, 0}}, path);
    } else {
        samples = ownSignal(sent, c.rate, 4);
    }
    const Received received = receive(samples, c.rate);
    ASSERT_FALSE(received.lastFrame.empty());
    const double levelError = meanLevelError(received.lastFrame, sent);
    std::printf("%s: tuning %+.1f Hz, levels %+.1f, SNR %.1f dB, low-pass %d\n", c.name,
                received.status.tuningOffsetHz, levelError, received.status.snrDb,
                received.status.lowPass);
    EXPECT_NEAR(received.status.tuningOffsetHz, c.tuningHz, c.tuningWithin);
    EXPECT_NEAR(levelError, 0, c.levelsWithin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockLevels,
    testing::Values(LevelCase{"Grey", kGrey, 8000, 0, INFINITY, 0, 8, 5},
                    LevelCase{"Black", kBlack, 8000, 0, INFINITY, 0, 8, 5},
                    LevelCase{"White", kWhite, 8000, 0, INFINITY, 0, 8, 5},
                    LevelCase{"WhiteLeft", kWhiteLeft, 8000, 0, INFINITY, 0, 20, 10},
                    LevelCase{"BlackLeft", kBlackLeft, 8000, 0, INFINITY, 0, 20, 10},
                    LevelCase{"Gradient", kGradient, 8000, 0, INFINITY, 0, 20, 13},
                    LevelCase{"Card", kCard, 8000, 0, INFINITY, 0, 20, 12},
                    LevelCase{"Black11025", kBlack, 11025, 0, INFINITY, 0, 10, 5},
                    LevelCase{"WhiteLeft11025", kWhiteLeft, 11025, 0, INFINITY, 0, 20, 10},
                    LevelCase{"Gradient11025", kGradient, 11025, 0, INFINITY, 0, 20, 13},
                    LevelCase{"WhiteLeftUp50Hz20dB", kWhiteLeft, 8000, 50, 20, 300, 30, 10},
                    LevelCase{"GradientUp50Hz20dB", kGradient, 8000, 50, 20, 300, 20, 14},
                    LevelCase{"CardUp50Hz20dB", kCard, 8000, 50, 20, 300, 30, 16},
                    LevelCase{"WhiteLeftDown50Hz10dB", kWhiteLeft, 8000, -50, 10, -300, 30, 12, 40},
                    LevelCase{"GradientDown50Hz10dB", kGradient, 8000, -50, 10, -300, 30, 16, 40},
                    // At the higher rate the sync's three samples carry a fifth of what they
                    // carry at the lower in the same noise: over the 40 frames the tuning is read
                    // for, it spreads by about 15 Hz either way; a picture whose lines are all
                    // alike puts the sync at phases that repeat from frame to frame, and reads
                    // further off.
                    LevelCase{"WhiteLeft11025Up50Hz10dB", kWhiteLeft, 11025, 50, 10, 300, 65, 35,
                              40},
                    LevelCase{"Card11025Down50Hz10dB", kCard, 11025, -50, 10, -300, 35, 22, 40}),
    [](const testing::TestParamInfo<LevelCase>& param) { return param.param.name; });

// Simple graphics on the station's own clean signal, through every low-pass: a black picture
// with a white bar (whose edge beside a black column must not pass for the sync) and a grey
// rectangle, and white bars at several distances before and after the sync (whose edges there
// must not pass for a mistuning). Judged on the picture as shown: for each grey level sent, the
// mean shown level over the pixels whose surroundings were sent flat, so that a picture shifted or
// darkened fails and the filters' smear at the edges does not count; and the picture's sideways
// offset, which the narrow filters' smear of a bright edge beside the sync must not pull.
const Levels kBarAndRectangle = [](int x, int y) {
    if (x >= 10 && x < 30) return 255;
    return x >= 50 && x <= 70 && y >= 20 && y <= 100 ? 127 : 0;
};
// A white bar 20 columns wide from column `first` on; the line ends with column 0 just before
// the next sync and begins with column 92 just after it.
Levels barFrom(int first) {
    return [first](int x, int) { return x >= first && x < first + 20 ? 255 : 0; };
}

struct GraphicCase {
    const char* name;
    Levels picture;
    int32_t rate;
    int32_t lowPass;
};

void PrintTo(const GraphicCase& c, std::ostream* out) {
    *out << c.name << " at " << c.rate << ", low-pass " << c.lowPass;
}

class LockGraphics : public testing::TestWithParam<GraphicCase> {};

TEST_P(LockGraphics, StandWhereSentAtTheSentLevels) {
    constexpr int kFlatColumns = 6;
    const GraphicCase& c = GetParam();
    const TxPicture sent = pictureOf(c.picture);
    LockSettings settings;
    settings.lowPassCutoff = c.lowPass;
    const Received received = receive(ownSignal(sent, c.rate, 4), c.rate, settings);
    ASSERT_FALSE(received.lastFrame.empty());
    const std::vector<double> shown =
        picture_match::receivedLines(picture_match::greyOfRows(received.lastFrame.data()));
    const std::vector<double> reference = picture_match::sentLines(sent);
    const auto sentAt = [&](int k, int x) { return reference[k * kLineSamples + x] / 2; };
    struct Sums {
        double shown = 0;
        int count = 0;
    };
    std::map<int, Sums> byLevel;
    for (int k = 1; k < kFrameLines - 1; ++k) {
        for (int x = kFlatColumns; x < kTxColumns - kFlatColumns; ++x) {
            bool flat = true;
            for (int dk = -1; dk <= 1; ++dk) {
                for (int dx = -kFlatColumns; dx <= kFlatColumns; ++dx)
                    flat = flat && sentAt(k + dk, x + dx) == sentAt(k, x);
            }
            if (!flat) continue;
            Sums& sums = byLevel[static_cast<int>(sentAt(k, x))];
            sums.shown += shown[k * kLineSamples + x];
            ++sums.count;
        }
    }
    const double offset =
        picture_match::horizontalShift(picture_match::greyOfRows(received.lastFrame.data()), sent);
    std::printf("%s: tuning %+.1f Hz, low-pass %d, offset %+.2f, shown levels", c.name,
                received.status.tuningOffsetHz, received.status.lowPass, offset);
    for (const auto& [level, sums] : byLevel)
        std::printf(" %d:%.1f", level, sums.shown / sums.count);
    std::printf("\n");
    ASSERT_GE(byLevel.size(), 2u);
    for (const auto& [level, sums] : byLevel)
        EXPECT_NEAR(sums.shown / sums.count, level, 10) << "sent level " << level;
    EXPECT_NEAR(offset, 0, 0.55);
}

std::vector<GraphicCase> graphicCases() {
    std::vector<GraphicCase> cases;
    for (int32_t rate : {8000, 11025}) {
        for (int32_t lowPass : {kAutomaticLowPass, 800, 1200, 1500}) {
            cases.push_back({"BarAndRectangle", kBarAndRectangle, rate, lowPass});
            cases.push_back({"Bar", barFrom(10), rate, lowPass});
            cases.push_back({"BarFartherOn", barFrom(16), rate, lowPass});
            cases.push_back({"BarAfterTheSync", barFrom(60), rate, lowPass});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LockGraphics, testing::ValuesIn(graphicCases()),
                         [](const testing::TestParamInfo<GraphicCase>& param) {
                             const GraphicCase& c = param.param;
                             return std::string(c.name) + std::to_string(c.rate) + "LowPass" +
                                    (c.lowPass ? std::to_string(c.lowPass) : "Auto");
                         });

// The station's own clean signal through a resampler, as a sound server or a sound card hands it
// on, with the sender's samples falling a fraction of a sample before the received ones: read
// from the received samples themselves, the sync mixes with the picture beside it and reads up
// to 150 Hz low. Read at the sender's instants it reads true, and so do the grey levels.
struct ResamplerCase {
    const char* name;
    Levels picture;
    int32_t rate;
    double delay;
};

class LockThroughAResampler : public testing::TestWithParam<ResamplerCase> {};

TEST_P(LockThroughAResampler, ReadsTheTuningAndTheLevels) {
    const ResamplerCase& c = GetParam();
    const TxPicture sent = pictureOf(c.picture);
    const Received received = receive(resampledOwnSignal(sent, c.rate, 8, c.delay), c.rate);
    ASSERT_FALSE(received.lastFrame.empty());
    const double levelError = meanLevelError(received.lastFrame, sent);
    std::printf("%s: tuning %+.1f Hz, levels %+.1f, SNR %.1f dB\n", c.name,
                received.status.tuningOffsetHz, levelError, received.status.snrDb);
    // A white column just before the sync and a black one just after it read a few hertz low.
    EXPECT_NEAR(received.status.tuningOffsetHz, 0, 12);
    EXPECT_NEAR(levelError, 0, 8);
}

std::vector<ResamplerCase> resamplerCases() {
    std::vector<ResamplerCase> cases;
    for (int32_t rate : {8000, 11025}) {
        cases.push_back({"Grey", kGrey, rate, 0.5});
        cases.push_back({"CardQuarter", kCard, rate, 0.25});
        cases.push_back({"CardHalf", kCard, rate, 0.5});
        cases.push_back({"WhiteLeftHalf", kWhiteLeft, rate, 0.5});
        cases.push_back({"GradientThreeQuarters", kGradient, rate, 0.75});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LockThroughAResampler, testing::ValuesIn(resamplerCases()),
                         [](const testing::TestParamInfo<ResamplerCase>& param) {
                             return std::string(param.param.name) +
                                    std::to_string(param.param.rate);
                         });

// The signal-to-noise ratio read against the true one, on the test card through a noisy path:
// the picture beside the sync must not pass for noise when the noise is low.
struct NoiseCase {
    const char* name;
    int32_t rate;
    double snrDb;
};

class LockNoise : public testing::TestWithParam<NoiseCase> {};

TEST_P(LockNoise, ReadsTheTrueSignalToNoiseRatio) {
    const NoiseCase& c = GetParam();
    impaired::Path path;
    path.rate = c.rate;
    path.snrDb = c.snrDb;
    path.clockPpm = 300;
    const Received received =
        receive(impaired::record(pictureOf(kCard), {{0, 6, 0}}, path), c.rate);
    std::printf("%s: SNR %.1f dB, low-pass %d\n", c.name, received.status.snrDb,
                received.status.lowPass);
    EXPECT_NEAR(received.status.snrDb, c.snrDb, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockNoise,
    testing::Values(NoiseCase{"Noise6dB", 8000, 6}, NoiseCase{"Noise10dB", 8000, 10},
                    NoiseCase{"Noise20dB", 8000, 20}, NoiseCase{"Noise30dB", 8000, 30},
                    NoiseCase{"Noise10dB11025", 11025, 10}, NoiseCase{"Noise30dB11025", 11025, 30}),
    [](const testing::TestParamInfo<NoiseCase>& param) { return param.param.name; });

// The station's own clean signal reads as clean: the automatic choice opens to the full band,
// whatever the picture beside the sync, and the recording's end, where the filters fall into
// silence, is no noise of the signal.
TEST(LockNoise, TheOwnCleanSignalOpensTheFullBand) {
    for (const Levels& picture : {kGrey, kWhiteLeft, kGradient, kCard}) {
        const std::vector<uint8_t> samples = ownSignal(pictureOf(picture), 8000, 4);
        LineLockReceiver receiver(8000, true);
        receiver.receive(samples.data(), samples.size());
        EXPECT_GT(receiver.status().snrDb, 27);
        EXPECT_EQ(receiver.status().lowPass, kFullBand);
        receiver.finish();
        EXPECT_GT(receiver.status().snrDb, 27) << "after the end";
    }
}

// Faults that bring no noise with them read as none: a slow swing of the level (AM, a slow
// fade) and clicks leave the ratio where it was without them, on the card at 30 dB, and so the
// filter chosen. A steady whistle at -20 dB counts for no more than it is: the ratio of the
// signal to noise and whistle together is about 19.6 dB.
struct FaultCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> add;
    // The ratio read within this many dB of the one without the fault; or, where infinite, at
    // least leastDb.
    double within;
    double leastDb = 0;
};

class LockFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LockFaults, DoNotReadAsNoise) {
    const FaultCase& c = GetParam();
    impaired::Path path;
    path.snrDb = 30;
    path.clockPpm = 300;
    const std::vector<uint8_t> plain = impaired::record(pictureOf(kCard), {{0, 8, 0}}, path);
    std::vector<uint8_t> faulty = plain;
    c.add(faulty);
    const Received without = receive(plain, 8000);
    const Received with = receive(faulty, 8000);
    std::printf("%s: SNR %.1f dB (without %.1f), low-pass %d (without %d), tuning %+.1f Hz\n",
                c.name, with.status.snrDb, without.status.snrDb, with.status.lowPass,
                without.status.lowPass, with.status.tuningOffsetHz);
    if (std::isfinite(c.within)) {
        EXPECT_NEAR(with.status.snrDb, without.status.snrDb, c.within);
        EXPECT_EQ(with.status.lowPass, without.status.lowPass);
    } else {
        EXPECT_GE(with.status.snrDb, c.leastDb);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockFaults,
    testing::Values(
        FaultCase{"SwingAt3Hz",
                  [](std::vector<uint8_t>& s) { path_faults::slowSwing(s, 0.3, 3, 8000); }, 2},
        FaultCase{"DeepSwingAtHalfAHertz",
                  [](std::vector<uint8_t>& s) { path_faults::slowSwing(s, 0.8, 0.5, 8000); }, 2},
        FaultCase{"TwoClicksASecond",
                  [](std::vector<uint8_t>& s) { path_faults::clicks(s, 1000, 4000); }, 2},
        FaultCase{"ClickAtTheStart",
                  [](std::vector<uint8_t>& s) { path_faults::clicks(s, 5, 1u << 30); }, 2},
        FaultCase{"HumAt300HzMinus20dB",
                  [](std::vector<uint8_t>& s) { path_faults::whistle(s, 300, 6, 8000); }, INFINITY,
                  17.6},
        FaultCase{"WhistleAt2800HzMinus20dB",
                  [](std::vector<uint8_t>& s) { path_faults::whistle(s, 2800, 6, 8000); }, INFINITY,
                  17.6}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

}  // namespace
