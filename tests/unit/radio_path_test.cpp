// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver on the paths a station meets on the air: HF fading, a mobile's flutter,
// dips and drop-outs, clicks, a pumping AGC, a reception joined in the middle of a frame.
// Judged on every picture as it would be saved, against the picture sent, with no roll
// allowed from the moment the receiver says its frame came from the signal: the correlation,
// how many pictures were written of those sent, and the frames until the picture stood framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rx/lock/line_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/picture_match.h"
#include "tests/support/radio_channel.h"
#include "tests/support/test_picture.h"

namespace {

TxPicture testCard() {
    TxPicture picture;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) picture.cells[y][x] = testPictureLevel(x, y);
    }
    return picture;
}

const TxPicture kCard = testCard();

// The sender's phase steps at each frame start by 2 pi times the sum of the frame's tones over
// the rate, modulo one turn: the test card's steps by nearly half a turn, the clearest mark
// there is. A card made a few grey steps brighter so that the sum leaves `residue` over a
// whole number of turns at this rate: 174 at 8000 steps by under a tenth of a turn (about
// 8 degrees), as the window's own test picture does; 0 gives no mark at all.
TxPicture markCard(int64_t residue, int32_t rate) {
    TxPicture picture = kCard;
    int64_t sum = 0;
    for (int k = 0; k < kFrameLines; ++k) {
        sum += 3 * 1200;
        for (int c = 0; c < kTxColumns; ++c) {
            sum += 1500 + picture.cells[2 * k][c] + picture.cells[2 * k + 1][c];
        }
    }
    int64_t missing = ((residue - sum) % rate + rate) % rate;
    for (auto& row : picture.cells) {
        for (int16_t& cell : row) {
            if (missing > 0 && cell < 255) {
                ++cell;
                --missing;
            }
        }
    }
    return picture;
}

const TxPicture kWeakMarkCard = markCard(174, 8000);

struct PathCase {
    const char* name;
    radio_channel::Channel channel;
    double snrDb;
    int32_t rate = 8000;
    int64_t startSample = 0;  // sender samples into the first frame the recording begins
    // What the receiver must reach: the mean correlation of every picture written from the
    // one it stood framed on, the share of the frames sent written as pictures, and the frames
    // until it stood framed.
    double leastCorrelation = 0.8;
    double leastWritten = 0.95;
    int mostFramesToFrame = 2;
    const TxPicture* picture = &kCard;
    // Seconds of the path's noise alone before the signal.
    double noiseFirstSeconds = 0;
};

constexpr double kClockPpm = 150;

struct Figures {
    double correlation = 0;  // mean over the pictures from the framed one on
    double written = 0;      // pictures written of the frames sent
    int64_t pictures = 0;
    int framesToFrame = -1;   // pictures until every later one stands unrolled; -1: never
    double everyPicture = 0;  // mean over every picture written, none rolled
};

// A picture correlating less than this at its best roll shows too little to tell its roll, and
// one rolled must stand clearly better so.
constexpr double kRecognisable = 0.6;
constexpr double kRollMargin = 0.1;

Figures judge(const PathCase& c, int64_t framesSent) {
    impaired::Path path;
    path.rate = c.rate;
    path.snrDb = c.snrDb;
    path.clockPpm = kClockPpm;
    const std::vector<uint8_t> samples = radio_channel::record(
        *c.picture, {{std::llround(c.noiseFirstSeconds * c.rate), framesSent, c.startSample}}, path,
        c.channel);
    LineLockReceiver receiver(c.rate, true);
    std::vector<picture_match::GreyPicture> pictures;
    const auto take = [&](const uint8_t* rows) {
        pictures.push_back(picture_match::greyOfRows(rows));
    };
    for (size_t i = 0; i < samples.size(); i += 1000) {
        receiver.receive(samples.data() + i, std::min<size_t>(1000, samples.size() - i), take);
    }
    receiver.finish(take);

    Figures figures;
    figures.pictures = static_cast<int64_t>(pictures.size());
    figures.written = static_cast<double>(pictures.size()) / static_cast<double>(framesSent);
    for (const picture_match::GreyPicture& picture : pictures) {
        figures.everyPicture += picture_match::shownCorrelation(picture, *c.picture, false) /
                                static_cast<double>(pictures.size());
    }
    // The first picture from which on none that shows the picture at all is shown better
    // rolled than as it stands (one written in a drop-out may show nothing).
    int framed = static_cast<int>(pictures.size());
    for (int n = static_cast<int>(pictures.size()) - 1; n >= 0; --n) {
        const picture_match::GreyPicture& picture = pictures[static_cast<size_t>(n)];
        int roll = 0;
        const double best = picture_match::shownCorrelation(picture, *c.picture, true, &roll);
        const double unrolled = picture_match::shownCorrelation(picture, *c.picture, false);
        if (best >= kRecognisable && best > unrolled + kRollMargin) break;
        framed = n;
    }
    if (framed < static_cast<int>(pictures.size())) {
        figures.framesToFrame = framed + 1;
        double sum = 0;
        for (size_t n = static_cast<size_t>(framed); n < pictures.size(); ++n) {
            sum += picture_match::shownCorrelation(pictures[n], *c.picture, false);
        }
        figures.correlation = sum / static_cast<double>(pictures.size() - framed);
    }
    return figures;
}

// The frames sent of which some part reaches the receiver: the others fall wholly within a
// drop-out, and a picture written for one of them would show nothing but the gap.
int64_t framesWithSignal(const PathCase& c, int64_t framesSent, double clockPpm) {
    const radio_channel::Channel& channel = c.channel;
    const double frameSeconds = kFrameSamples / (c.rate * (1 + clockPpm * 1e-6));
    const double start = c.noiseFirstSeconds - c.startSample / static_cast<double>(c.rate);
    int64_t heard = 0;
    for (int64_t f = 0; f < framesSent; ++f) {
        const double from = std::max(start + f * frameSeconds, c.noiseFirstSeconds);
        const double to = start + (f + 1) * frameSeconds;
        bool some = channel.dropEverySeconds <= 0;
        for (double t = from; !some && t < to; t += 0.001) {
            some = !radio_channel::within(static_cast<size_t>(t * c.rate), channel.dropEverySeconds,
                                          channel.dropSeconds, c.rate);
        }
        if (some) ++heard;
    }
    return heard;
}

class RadioPaths : public testing::TestWithParam<PathCase> {};

TEST_P(RadioPaths, KeepTheLockAndTheFrame) {
    const PathCase& c = GetParam();
    // About 40 seconds of sound.
    const int64_t framesSent = c.rate == 8000 ? 56 : 77;
    const Figures figures = judge(c, framesSent);
    std::printf(
        "%-22s correlation %.3f (every picture %.3f), written %.0f%% of %lld, framed after %d "
        "picture(s)\n",
        c.name, figures.correlation, figures.everyPicture, 100 * figures.written,
        static_cast<long long>(framesSent), figures.framesToFrame);
    EXPECT_GE(figures.framesToFrame, 1);
    EXPECT_LE(figures.framesToFrame, c.mostFramesToFrame);
    EXPECT_GE(figures.correlation, c.leastCorrelation);
    EXPECT_GE(figures.written, c.leastWritten);
    EXPECT_LE(figures.pictures, framesWithSignal(c, framesSent, kClockPpm));
}

radio_channel::Channel dips() {
    radio_channel::Channel channel;
    channel.dipEverySeconds = 5;
    channel.dipSeconds = 0.05;
    channel.dipDb = 6;
    return channel;
}

radio_channel::Channel dropOuts(double seconds, bool toSilence, bool agc = false) {
    radio_channel::Channel channel;
    channel.agc = agc;
    channel.dropEverySeconds = 10;
    channel.dropSeconds = seconds;
    channel.dropToSilence = toSilence;
    return channel;
}

radio_channel::Channel flutter(double hz) {
    radio_channel::Channel channel;
    channel.dopplerSpreadHz = hz;
    return channel;
}

radio_channel::Channel clicks(double perSecond, bool atStart, bool agc) {
    radio_channel::Channel channel;
    channel.clicksPerSecond = perSecond;
    channel.clickAtStart = atStart;
    channel.agc = agc;
    return channel;
}

// Two drop-outs of 2 s in 40 s leave about 5 frames with no signal at all.
constexpr double kAfterLongDrops = 0.88;

// Rayleigh fades on HF last seconds, and where both rays fade at once nothing can be shown:
// pictures there are written as they come, and a frame with no line heard is not written.
INSTANTIATE_TEST_SUITE_P(
    Table, RadioPaths,
    testing::Values(
        // A fade of a second or two, through which the lock holds, still leaves the picture in
        // its frames: they are written.
        PathCase{"HfGood20dB", radio_channel::hfGood(), 20, 8000, 0, 0.85, 0.92},
        PathCase{"HfModerate15dB", radio_channel::hfModerate(), 15, 8000, 0, 0.78, 0.9},
        // It opens in a fade, so the start cannot frame it and the mark shows only later.
        PathCase{"HfModerate10dB", radio_channel::hfModerate(), 10, 8000, 0, 0.75, 0.88, 26},
        // The rays lie 2 ms apart: where one fades under the other the sync jumps by as much,
        // and the lock goes on with the frame it had.
        PathCase{"HfPoor20dB", radio_channel::hfPoor(), 20, 8000, 0, 0.6, 0.9},
        PathCase{"HfPoor10dB", radio_channel::hfPoor(), 10, 8000, 0, 0.5, 0.9},
        PathCase{"Flutter3Hz20dB", flutter(3), 20, 8000, 0, 0.9},
        PathCase{"Dips6dB", dips(), INFINITY, 8000, 0, 0.97},
        PathCase{"DropToSilence100ms", dropOuts(0.1, true), 20, 8000, 0, 0.93},
        PathCase{"DropToSilence2s", dropOuts(2, true), 20, 8000, 0, 0.87, kAfterLongDrops},
        PathCase{"DropToNoise100ms", dropOuts(0.1, false), 20, 8000, 0, 0.93},
        // Noise is not the signal, however loud an AGC makes it: the frames within the drop-out
        // are not written, and the pictures after it keep their frame.
        PathCase{"DropToNoise2s", dropOuts(2, false), 20, 8000, 0, 0.86, kAfterLongDrops},
        PathCase{"DropToNoise2s10dB", dropOuts(2, false), 10, 8000, 0, 0.8, kAfterLongDrops},
        PathCase{"DropToNoise2s11025", dropOuts(2, false), 20, 11025, 0, 0.8, kAfterLongDrops},
        PathCase{"DropToNoise2sAgc", dropOuts(2, false, true), 20, 8000, 0, 0.86, kAfterLongDrops},
        PathCase{"DropToSilence2s11025", dropOuts(2, true), 20, 11025, 0, 0.8, kAfterLongDrops},
        PathCase{"Clicks20dB", clicks(2, false, false), 20, 8000, 0, 0.94},
        PathCase{"ClickAtStart", clicks(0, true, false), INFINITY, 8000, 0, 0.97},
        PathCase{"AgcPumping", clicks(1, true, true), 20, 8000, 0, 0.94},
        PathCase{"MidFrame", {}, 20, 8000, 2345, 0.94, 0.95, 3},
        PathCase{"MidFrame11025", {}, 20, 11025, 4000, 0.94, 0.95, 5},
        // A signal that rises out of noise in the middle of a frame is framed by its start
        // until its mark shows.
        PathCase{"MidFrameAfterNoise", {}, 20, 8000, 2345, 0.94, 0.95, 4, &kCard, 3},
        PathCase{"MidFrameAfterNoise10dB", {}, 10, 8000, 2345, 0.85, 0.95, 6, &kCard, 3},
        PathCase{"MidFrameWeakMark", {}, 20, 8000, 2345, 0.94, 0.95, 5, &kWeakMarkCard},
        // Joined mid-frame on HF, the mark is seen before the fade it opens in, and is kept
        // through it.
        PathCase{"MidFrameHfModerate15dB", radio_channel::hfModerate(), 15, 8000, 2345, 0.75, 0.85,
                 4},
        PathCase{"MidFrameHfPoor20dB", radio_channel::hfPoor(), 20, 8000, 2345, 0.5, 0.7, 3},
        PathCase{"HfModerate15dB11025", radio_channel::hfModerate(), 15, 11025, 0, 0.74, 0.9, 5}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

// A picture whose frame turns the tone's phase by whole turns carries no frame mark: a mark the
// receiver says it found on one is a false framing unless it fell on the frame's true start by
// chance. Every picture written while the receiver says it is framed by the mark is judged for
// roll, over the paths where noise, fading and drop-outs make other lines stand out; none may
// stand rolled.
TEST(FrameMarks, NoFalseFramingWhereNoneIsSent) {
    struct Case {
        const char* name;
        radio_channel::Channel channel;
        double snrDb;
        int32_t rate;
    };
    const Case cases[] = {
        {"Clean", {}, INFINITY, 8000},
        {"Noise10dB", {}, 10, 8000},
        {"Noise6dB11025", {}, 6, 11025},
        {"HfModerate10dB", radio_channel::hfModerate(), 10, 8000},
        {"HfPoor10dB", radio_channel::hfPoor(), 10, 8000},
        {"HfGood20dB", radio_channel::hfGood(), 20, 8000},
        {"HfModerate15dB", radio_channel::hfModerate(), 15, 8000},
        {"HfModerate15dB11025", radio_channel::hfModerate(), 15, 11025},
        {"HfPoor20dB", radio_channel::hfPoor(), 20, 8000},
        {"Flutter3Hz10dB", flutter(3), 10, 8000},
        {"DropToNoise2s10dB", dropOuts(2, false), 10, 8000},
        {"DropToSilence2s11025", dropOuts(2, true), 20, 11025},
        {"Clicks10dB", clicks(2, false, false), 10, 8000},
    };
    int64_t pictures = 0, falseFramings = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TxPicture card = markCard(0, c.rate);
        impaired::Path path;
        path.rate = c.rate;
        path.snrDb = c.snrDb;
        path.clockPpm = 150;
        const int64_t frames = c.rate == 8000 ? 56 : 77;
        // Joined mid-frame, so that the start of the recording does not frame it either.
        const std::vector<uint8_t> samples =
            radio_channel::record(card, {{0, frames, 2345}}, path, c.channel);
        LineLockReceiver receiver(c.rate, true);
        int64_t claimed = 0, rolled = 0;
        const auto take = [&](const uint8_t* rows) {
            if (receiver.status().framing != Framing::mark) return;
            ++claimed;
            const picture_match::GreyPicture picture = picture_match::greyOfRows(rows);
            const double best = picture_match::shownCorrelation(picture, card, true);
            const double unrolled = picture_match::shownCorrelation(picture, card, false);
            if (best >= kRecognisable && best > unrolled + kRollMargin) ++rolled;
        };
        for (size_t i = 0; i < samples.size(); i += 1000) {
            receiver.receive(samples.data() + i, std::min<size_t>(1000, samples.size() - i), take);
        }
        EXPECT_GT(receiver.status().framesCompleted, frames / 2);
        EXPECT_EQ(rolled, 0);
        pictures += claimed;
        falseFramings += rolled;
    }
    std::printf("pictures framed by a mark where none was sent: %lld, of them rolled: %lld\n",
                static_cast<long long>(pictures), static_cast<long long>(falseFramings));
}

}  // namespace
