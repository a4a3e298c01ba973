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

constexpr int64_t kFrame = impaired::kFrameSamples;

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
    for (const Shown& frame : reception.frames) {
        if (frame.atSample <= judgedFrom) continue;
        ++judged;
        worst = std::min(worst, shown(frame, !c.framed));
    }
    std::printf(
        "%s: lock after %d frame(s); worst of %d frames %.3f; clock %+.0f ppm, tuning %+.1f Hz, "
        "SNR %.1f dB, low-pass %d\n",
        c.name, toLock, judged, worst, reception.status.clockOffsetPpm,
        reception.status.tuningOffsetHz, reception.status.snrDb, reception.status.lowPass);
    EXPECT_GE(judged, 3);
    EXPECT_GE(worst, c.leastCorrelation);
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
        PathCase{"Clean", path(0, INFINITY), {{0, 7, 0}}, true, true, 0.97},
        PathCase{"Fast2000ppm20dB", path(2000, 20), {{0, 7, 0}}, true, true, 0.92},
        PathCase{"Slow2000ppm10dB", path(-2000, 10), {{0, 7, 0}}, true, true, 0.82},
        PathCase{"Fast500ppm6dB", path(500, 6), {{0, 7, 0}}, true, true, 0.68},
        PathCase{"Slow500ppm6dB11025", path(-500, 6, 0, 11025), {{0, 7, 0}}, true, true, 0.68},
        PathCase{"Mistuned100HzUp", path(300, 25, 100), {{0, 7, 0}}, true, true, 0.95},
        PathCase{"Mistuned100HzDown", path(-300, 25, -100), {{0, 7, 0}}, true, true, 0.95},
        PathCase{"RadioBand15dB", radio(15), {{0, 7, 0}}, true, true, 0.9},
        PathCase{
            "SilenceThenSignal", path(-800, 20), {{2 * kFrame + 1234, 6, 0}}, false, true, 0.92},
        PathCase{"StartMidFrame", path(800, 20), {{0, 7, 2345}}, false, false, 0.92}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

}  // namespace
