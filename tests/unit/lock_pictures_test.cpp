// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's levels and sharpness on pictures of every kind: bright, dark, a chart
// of bars and steps right beside the sync, a photo-like card and simple shapes, at both rates,
// clean, at 20 and at 10 dB, through every low-pass and the automatic choice, and through a
// narrow SSB pass band, which the receiver must tell from a wide one. Judged on the last
// picture as saved: the mistuning read against the true one, the mean shown minus sent grey
// level, and the correlation with the sent picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "rx/lock/line_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/lock_reception.h"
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

// A white field with a dark ring and a bar through it, as a logo on a white page.
int brightLogo(int x, int y) {
    const double dx = (x - 46) / 1.0, dy = (y - 60) / 1.3;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 18 && r < 26) return 20;
    if (std::abs(dx) < 4 && std::abs(dy) < 30) return 60;
    return 250;
}

// A night scene: black, with a dim disc and a few faint points.
int darkScene(int x, int y) {
    const double dx = x - 60, dy = (y - 40) / 1.3;
    if (dx * dx + dy * dy < 150) return 90;
    if ((x * 7 + y * 13) % 97 == 0) return 160;
    return 8;
}

// A test chart: thin black and white bars against both edges (beside the sync), grey steps
// across the middle, and in the lower half steps that run out to the edges.
int barChart(int x, int y) {
    if (y < 60) {
        if (x < 12 || x > 80) return (x / 3) % 2 ? 255 : 0;
        return 255 * ((x - 12) / 9) / 7;
    }
    return 255 - 255 * (x / 12) / 7;
}

int smoothCard(int x, int y) {
    return testPictureLevel(x, y);
}

// Shading with fine detail over it, as a photograph has: texture down to a pixel or two.
int photoCard(int x, int y) {
    return testPictureLevel(x, y) / 2 + 64 + static_cast<int>(50 * std::sin(x * 1.3 + y * 0.7)) +
           static_cast<int>(30 * std::cos(x * 0.37) * std::sin(y * 0.21));
}

// A white square in a mid-grey field.
int shapes(int x, int y) {
    return x >= 28 && x < 64 && y >= 42 && y < 78 ? 255 : 100;
}

struct Picture {
    const char* name;
    Levels level;
};

const Picture kPictures[] = {{"BrightLogo", brightLogo}, {"Dark", darkScene},  {"Chart", barChart},
                             {"Card", smoothCard},       {"Photo", photoCard}, {"Shapes", shapes}};

struct PathCase {
    const char* name;
    double snrDb;
    // A narrow SSB radio's pass band, or none.
    double bandLow = 0, bandHigh = 0;
    // The mistuning read within this many Hz and the mean level within this many grey levels.
    double tuningWithin;
    double levelsWithin;
    // Frames sent: in heavy noise the tuning is read over as many lines as the noise calls for.
    int frames = 10;
};

// A narrow pass band bends the sync's own samples, from which the mistuning is read: the
// receiver tells such a band and takes the mistuning as none, so those paths are sent tuned
// true, and their levels are judged as closely as a wide path's.
const PathCase kPaths[] = {{"Clean", INFINITY, 0, 0, 16, 11},
                           {"20dB", 20, 0, 0, 50, 25},
                           {"10dB", 10, 0, 0, 60, 38, 40},
                           {"Ssb1800Clean", INFINITY, 400, 2200, 16, 8},
                           {"Ssb1800At20dB", 20, 400, 2200, 16, 8},
                           {"Ssb2400Clean", INFINITY, 300, 2700, 16, 8},
                           {"Ssb2400At10dB", 10, 300, 2700, 16, 25, 40}};

struct Case {
    Picture picture;
    int32_t rate;
    PathCase path;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.picture.name << " " << c.rate << " " << c.path.name;
}

// The tuning the noisy wide paths are sent with; the clean own signal has none.
constexpr double kPathTuningHz = 30;
// What the automatic choice may lose against the best of the filters held, in correlation,
// where the ratios at which the choice changes, measured over all the pictures, suit one
// picture less well than the rest.
constexpr double kChoiceSlack = 0.11;
// The photo-like card, clean, as saved: what one sample per pixel carries.
constexpr double kCleanPhotoCorrelation = 0.88;

class LockPictures : public testing::TestWithParam<Case> {};

// Every filter and the automatic choice: each reads the tuning and shows the sent levels, and
// the automatic choice shows the picture about as well as the best filter held, or better.
TEST_P(LockPictures, ReadTheTuningAndShowTheSentLevels) {
    const Case& c = GetParam();
    const TxPicture sent = pictureOf(c.picture.level);
    std::vector<uint8_t> samples;
    double tuning = 0;
    if (std::isfinite(c.path.snrDb) || c.path.bandHigh > 0) {
        impaired::Path path;
        path.rate = c.rate;
        path.snrDb = c.path.snrDb;
        path.tuningHz = tuning = c.path.bandHigh > 0 ? 0 : kPathTuningHz;
        path.clockPpm = 300;
        if (c.path.bandHigh > 0) {
            path.radioBand = true;
            path.bandLow = c.path.bandLow;
            path.bandHigh = c.path.bandHigh;
        }
        samples = impaired::record(sent, {{0, c.path.frames, 0}}, path);
    } else {
        samples = ownSignal(sent, c.rate, c.path.frames);
    }
    double automatic = 0, bestHeld = 0;
    for (int32_t lowPass : {kAutomaticLowPass, 800, 1200, 1500}) {
        SCOPED_TRACE(lowPass);
        LockSettings settings;
        settings.lowPassCutoff = lowPass;
        const Received received = receive(samples, c.rate, settings);
        ASSERT_FALSE(received.lastFrame.empty());
        const double levelError = meanLevelError(received.lastFrame, sent);
        const double correlation = picture_match::shownCorrelation(
            picture_match::greyOfRows(received.lastFrame.data()), sent, false);
        std::printf(
            "| %s | %d | %s | %s | %+.1f | %+.1f | %.3f | %.1f dB | %d | %s |\n", c.picture.name,
            c.rate, c.path.name, lowPass ? std::to_string(lowPass).c_str() : "auto",
            received.status.tuningOffsetHz - tuning, levelError, correlation, received.status.snrDb,
            received.status.lowPass, received.status.narrowBand ? "narrow" : "wide");
        EXPECT_NEAR(received.status.tuningOffsetHz, tuning, c.path.tuningWithin);
        EXPECT_NEAR(levelError, 0, c.path.levelsWithin);
        EXPECT_EQ(received.status.narrowBand, c.path.bandHigh > 0);
        if (lowPass == kAutomaticLowPass) {
            automatic = correlation;
        } else {
            bestHeld = std::max(bestHeld, correlation);
        }
    }
    EXPECT_GE(automatic, bestHeld - kChoiceSlack);
    if (std::string(c.picture.name) == "Photo" && !std::isfinite(c.path.snrDb) &&
        c.path.bandHigh == 0) {
        EXPECT_GE(automatic, kCleanPhotoCorrelation);
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Picture& picture : kPictures) {
        for (int32_t rate : {8000, 11025}) {
            for (const PathCase& path : kPaths) all.push_back({picture, rate, path});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, LockPictures, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             const Case& c = param.param;
                             return std::string(c.picture.name) + std::to_string(c.rate) +
                                    c.path.name;
                         });

}  // namespace
