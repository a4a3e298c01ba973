// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver against the station's own signal sent through impaired paths: what it
// shows must be the sent picture as it stands on the screen, with no trimming by hand. Only a
// roll by whole lines is allowed, and only where the signal cannot say where its frame begins.
#include "rx/lock/line_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/support/impaired_signal.h"
#include "tests/support/picture_match.h"
#include "tests/support/test_picture.h"

namespace {

constexpr int64_t kFrame = kFrameSamples;

TxPicture testCard() {
    TxPicture picture;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) picture.cells[y][x] = testPictureLevel(x, y);
    }
    return picture;
}

const TxPicture kCard = testCard();

struct Shown {
    picture_match::GreyPicture grey;
    int64_t atSample = 0;  // samples received when the frame was completed
};

struct Reception {
    std::vector<Shown> frames;
    // The lock's state after every buffer of one frame length.
    std::vector<LockState> states;
    LockStatus status;
};

Reception receive(const std::vector<uint8_t>& samples, int32_t rate, bool recording,
                  const LockSettings& settings = {}) {
    Reception reception;
    LineLockReceiver receiver(rate, recording);
    receiver.setSettings(settings);
    for (size_t i = 0; i < samples.size(); i += kFrame) {
        const size_t count = std::min<size_t>(kFrame, samples.size() - i);
        receiver.receive(samples.data() + i, count, [&](const uint8_t* rows) {
            reception.frames.push_back(
                {picture_match::greyOfRows(rows), receiver.samplesReceived()});
        });
        reception.states.push_back(receiver.status().state);
    }
    reception.status = receiver.status();
    return reception;
}

// Buffers of one frame length until the lock first held, counted from the one where the
// signal started; -1 when it never did.
int framesToLock(const Reception& reception, size_t signalStartBuffer) {
    for (size_t i = signalStartBuffer; i < reception.states.size(); ++i) {
        if (reception.states[i] == LockState::locked)
            return static_cast<int>(i - signalStartBuffer + 1);
    }
    return -1;
}

double shown(const Shown& frame, bool allowRoll) {
    return picture_match::shownCorrelation(frame.grey, kCard, allowRoll);
}

struct PathCase {
    const char* name;
    impaired::Path path;
    std::vector<impaired::Piece> pieces;
    bool recording;  // the stream's first sample starts the frame
    bool framed;     // the picture must stand without a roll
    double leastCorrelation;
    // Largest sideways offset from the sent picture in any frame, in pixels; in heavy noise the
    // wide filter's smear lets the picture's edges pull the sync a little.
    double steadyWithin;
};

class ImpairedPaths : public testing::TestWithParam<PathCase> {};

// Every frame completed from the third buffer after the signal began on is the sent picture
// as shown; the picture does not wander sideways from frame to frame.
TEST_P(ImpairedPaths, ShowTheSentPictureWithinThreeFrames) {
    const PathCase& c = GetParam();
    const std::vector<uint8_t> samples = impaired::record(kCard, c.pieces, c.path);
    const Reception reception = receive(samples, c.path.rate, c.recording);
    const size_t signalStart = static_cast<size_t>(c.pieces.front().silence / kFrame);
    const int toLock = framesToLock(reception, signalStart);
    ASSERT_GE(toLock, 1);
    EXPECT_LE(toLock, 3);
    const int64_t judgedFrom = c.pieces.front().silence + 3 * kFrame;
    int judged = 0;
    double worst = 1;
    double leftmost = 1e9, rightmost = -1e9;
    for (const Shown& frame : reception.frames) {
        if (frame.atSample <= judgedFrom) continue;
        ++judged;
        worst = std::min(worst, shown(frame, !c.framed));
        int roll = 0;
        picture_match::shownCorrelation(frame.grey, kCard, !c.framed, &roll);
        const double shift = picture_match::horizontalShift(frame.grey, kCard, roll);
        leftmost = std::min(leftmost, shift);
        rightmost = std::max(rightmost, shift);
    }
    std::printf(
        "%s: lock after %d frame(s); worst of %d frames %.3f; sideways %+.2f..%+.2f px; clock "
        "%+.0f ppm, tuning %+.1f Hz, SNR %.1f dB, low-pass %d\n",
        c.name, toLock, judged, worst, leftmost, rightmost, reception.status.clockOffsetPpm,
        reception.status.tuningOffsetHz, reception.status.snrDb, reception.status.lowPass);
    EXPECT_GE(judged, 3);
    EXPECT_GE(worst, c.leastCorrelation);
    // Still: the picture neither stands off nor wanders sideways.
    EXPECT_LT(std::max(std::abs(leftmost), std::abs(rightmost)), c.steadyWithin);
    EXPECT_NEAR(reception.status.clockOffsetPpm, c.path.clockPpm, 100);
}

impaired::Path path(double ppm, double snr, double tuning = 0, int32_t rate = 8000) {
    impaired::Path p;
    p.clockPpm = ppm;
    p.snrDb = snr;
    p.tuningHz = tuning;
    p.rate = rate;
    return p;
}

impaired::Path radio(double snr) {
    impaired::Path p = path(700, snr, 40);
    p.radioBand = true;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImpairedPaths,
    testing::Values(
        PathCase{"Clean", path(0, INFINITY), {{0, 7, 0}}, true, true, 0.97, 0.3},
        PathCase{"Fast2000ppm20dB", path(2000, 20), {{0, 7, 0}}, true, true, 0.92, 0.8},
        PathCase{"Slow2000ppm10dB", path(-2000, 10), {{0, 7, 0}}, true, true, 0.82, 0.9},
        PathCase{"Fast500ppm6dB", path(500, 6), {{0, 7, 0}}, true, true, 0.68, 2.5},
        PathCase{"Slow500ppm6dB11025", path(-500, 6, 0, 11025), {{0, 7, 0}}, true, true, 0.68, 2.5},
        PathCase{"Mistuned100HzUp", path(300, 25, 100), {{0, 7, 0}}, true, true, 0.95, 0.5},
        PathCase{"Mistuned100HzDown", path(-300, 25, -100), {{0, 7, 0}}, true, true, 0.95, 0.5},
        PathCase{"RadioBand15dB", radio(15), {{0, 7, 0}}, true, true, 0.9, 0.8},
        PathCase{"SilenceThenSignal",
                 path(-800, 20),
                 {{2 * kFrame + 1234, 6, 0}},
                 false,
                 true,
                 0.92,
                 0.5},
        PathCase{"StartMidFrame", path(800, 20), {{0, 7, 2345}}, false, false, 0.92, 0.8}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

// A recording's every frame is laid out, the last one too, when the signal ends in the silence
// after it, whatever the picture beside the sync: flat black and flat white end the signal's
// power sharply, with no tail of the filters to lean on.
TEST(LockFraming, EveryFrameOfARecordingIsLaidOutTheLastToo) {
    for (int level : {0, 127, 255}) {
        TxPicture flat;
        for (auto& row : flat.cells) {
            for (int16_t& cell : row) cell = static_cast<int16_t>(level);
        }
        // At the level a recording of the station's own output arrives with (8000 of 32767).
        impaired::Path quiet = path(0, INFINITY);
        quiet.amplitude = 8000.0 / 256;
        const std::vector<uint8_t> samples = impaired::record(flat, {{0, 3, 0}}, quiet);
        LineLockReceiver receiver(8000, true);
        int frames = 0;
        for (size_t i = 0; i < samples.size(); i += kFrame) {
            receiver.receive(samples.data() + i, std::min<size_t>(kFrame, samples.size() - i),
                             [&](const uint8_t*) { ++frames; });
        }
        receiver.finish([&](const uint8_t*) { ++frames; });
        EXPECT_EQ(frames, 3) << "level " << level;
    }
}

// A reception joined in the middle of a frame stands framed by the sender's frame mark, and a
// roll the operator gives, before the lock or once it has framed, is kept on top of it.
TEST(LockFraming, TheFrameMarkFramesAMidFrameStartAndKeepsTheRoll) {
    const std::vector<uint8_t> samples = impaired::record(kCard, {{0, 8, 2345}}, path(300, 20));
    struct Case {
        int roll;
        size_t beforeSample;  // the roll is given before this sample comes
    };
    for (const Case c : {Case{0, 0}, Case{10, 0}, Case{-3, 0}, Case{7, 4 * kFrame}}) {
        const int roll = c.roll;
        LineLockReceiver receiver(8000, false);
        std::vector<picture_match::GreyPicture> pictures;
        for (size_t i = 0; i < samples.size(); i += kFrame) {
            if (i == c.beforeSample) receiver.roll(roll);
            receiver.receive(
                samples.data() + i, std::min<size_t>(kFrame, samples.size() - i),
                [&](const uint8_t* rows) { pictures.push_back(picture_match::greyOfRows(rows)); });
        }
        ASSERT_GE(pictures.size(), 5u);
        EXPECT_EQ(receiver.status().framing, Framing::mark) << "roll " << roll;
        int shownRoll = -1;
        EXPECT_GE(picture_match::shownCorrelation(pictures.back(), kCard, true, &shownRoll), 0.95);
        EXPECT_EQ(shownRoll, (roll % kFrameLines + kFrameLines) % kFrameLines) << "roll " << roll;
    }
}

// Noise alone, at any level, is never taken for a signal: the sync is looked for even where no
// signal is heard, but must stand out far more there.
// At the higher rate in heavy noise, the few lines the first search folds can show a dip of the
// noise deeper than the sync; on a picture whose sync lies between white and black the lock must
// still come to stand on the sync, not beside it, once the search has more lines. Every seed
// counts: one seed is luck.
TEST(LockFraming, TheFirstLockStandsOnTheSyncInHeavyNoise) {
    TxPicture whiteLeft;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) whiteLeft.cells[y][x] = x < 46 ? 255 : 0;
    }
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        impaired::Path noisy = path(300, 10, 50, 11025);
        noisy.seed = seed;
        const Reception reception =
            receive(impaired::record(whiteLeft, {{0, 5, 0}}, noisy), noisy.rate, true);
        int judged = 0;
        for (const Shown& frame : reception.frames) {
            if (frame.atSample <= 2 * kFrame) continue;
            ++judged;
            int roll = 0;
            picture_match::shownCorrelation(frame.grey, whiteLeft, true, &roll);
            EXPECT_NEAR(picture_match::horizontalShift(frame.grey, whiteLeft, roll), 0, 3)
                << "seed " << seed << ", frame at sample " << frame.atSample;
        }
        EXPECT_GE(judged, 2) << "seed " << seed;
    }
}

TEST(LockFraming, NoiseAloneNeverLocks) {
    for (const double snr : {0.0, 10.0, 30.0}) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            impaired::Path noisy = path(0, snr);
            noisy.seed = seed;
            const std::vector<uint8_t> samples =
                impaired::record(kCard, {{60 * 8000, 0, 0}}, noisy);
            const Reception reception = receive(samples, 8000, true);
            EXPECT_EQ(reception.status.locksReached, 0) << snr << " dB, seed " << seed;
            EXPECT_TRUE(reception.frames.empty()) << snr << " dB, seed " << seed;
        }
    }
}

// In heavy noise a still picture comes clearer when each line is the mean of the last frames:
// once the lock holds the picture still, the mean of 8 frames is far truer than any one.
TEST(LockAveraging, AveragingClearsAStillPictureInNoise) {
    const std::vector<uint8_t> samples = impaired::record(kCard, {{0, 12, 0}}, path(300, 3));
    LockSettings averaged;
    averaged.averageFrames = 8;
    const Reception single = receive(samples, 8000, true);
    const Reception mean = receive(samples, 8000, true, averaged);
    ASSERT_GE(single.frames.size(), 11u);
    ASSERT_EQ(mean.frames.size(), single.frames.size());
    const double one = shown(single.frames.back(), false);
    const double eight = shown(mean.frames.back(), false);
    std::printf("3 dB: one frame %.3f, mean of 8 frames %.3f\n", one, eight);
    EXPECT_GT(eight, one + 0.1);
    EXPECT_GT(eight, 0.85);
}

// A live stream that opens on noise, then hears a transmission, a dropout, the transmission
// again, a jump of half a line, and another sender with another clock. The lock goes from
// searching to locked, holds through the dropout, is lost at the jump, and shows the picture
// again within three frames of each event: framed by itself after the silence, rolled only
// after the jump and the change of sender, which no silence announces. The transmission that
// starts again after the dropout lies in line with the flywheel within the spread of a radio
// path, so it is taken for the same signal and framed anew by its frame mark, within four.
TEST(LockStates, LockLoseAndLockAgain) {
    const int64_t noise = kFrame + 777;
    const std::vector<impaired::Piece> pieces = {
        {noise, 5, 0},         // a transmission begins after noise
        {kFrame + 300, 5, 0},  // a dropout, then the transmission starts again
        {0, 5, 48},            // the sender jumps half a line
        {0, 5, 2000, -1500},   // another sender, another clock
    };
    const impaired::Path path20 = path(400, 20);
    const std::vector<uint8_t> samples = impaired::record(kCard, pieces, path20);

    LineLockReceiver receiver(8000, false);
    std::vector<Shown> frames;
    std::vector<LockStatus> statuses;
    for (size_t i = 0; i < samples.size(); i += kFrame) {
        const size_t count = std::min<size_t>(kFrame, samples.size() - i);
        receiver.receive(samples.data() + i, count, [&](const uint8_t* rows) {
            frames.push_back({picture_match::greyOfRows(rows), receiver.samplesReceived()});
        });
        statuses.push_back(receiver.status());
    }

    // Where each piece's signal begins and ends, in received samples.
    std::vector<int64_t> starts, ends;
    int64_t at = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        at += pieces[p].silence;
        starts.push_back(at);
        const double ppm = std::isnan(pieces[p].clockPpm) ? path20.clockPpm : pieces[p].clockPpm;
        at += static_cast<int64_t>((pieces[p].frames * kFrame - pieces[p].startSample - 1) /
                                   (1 + ppm * 1e-6));
        ends.push_back(at);
    }
    // The status at the end of the last buffer that ends by `sample`.
    auto statusBy = [&](int64_t sample) {
        return statuses[static_cast<size_t>(std::max<int64_t>(sample / kFrame - 1, 0))];
    };

    EXPECT_EQ(statuses.front().state, LockState::searching);
    // Held through the dropout: the lines run on.
    EXPECT_NE(statusBy(starts[1]).state, LockState::searching);
    for (size_t p = 0; p < pieces.size(); ++p) {
        SCOPED_TRACE(p);
        const LockStatus before = statusBy(starts[p]);
        const LockStatus locked = statusBy(starts[p] + 3 * kFrame);
        EXPECT_EQ(locked.state, LockState::locked);
        if (p != 1) {
            EXPECT_GT(locked.locksReached, before.locksReached);
        }
        // After the dropout the frame mark moves the frame, which may take a picture or two.
        const bool framed = pieces[p].silence > 0 && p != 1;
        int judged = 0;
        for (const Shown& frame : frames) {
            if (frame.atSample <= starts[p] + 3 * kFrame || frame.atSample > ends[p]) continue;
            ++judged;
            EXPECT_GE(shown(frame, !framed), 0.92) << "frame at " << frame.atSample;
        }
        EXPECT_GE(judged, 1);
    }
    const auto lastBefore = [&](int64_t sample) {
        const Shown* last = nullptr;
        for (const Shown& frame : frames) {
            if (frame.atSample <= sample) last = &frame;
        }
        return last;
    };
    const Shown* endOfSecond = lastBefore(ends[1]);
    ASSERT_NE(endOfSecond, nullptr);
    EXPECT_GE(shown(*endOfSecond, false), 0.92)
        << "by the end of the transmission after the dropout";
    EXPECT_NEAR(statuses.back().clockOffsetPpm, -1500, 100);
}

}  // namespace
