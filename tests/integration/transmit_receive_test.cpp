// SPDX-License-Identifier: GPL-3.0-or-later
// kora transmit in one process and kora receive in another, through the null sink and its
// monitor: the picture sent comes back, at its grey levels and with the tuning read true.
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"
#include "tests/support/lock_reception.h"
#include "tests/support/lock_summary_text.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class TransmitReceiveTest : public SoundServerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
    }

    // Receives `received` frames with the lock while `sent` frames are transmitted; the
    // receiver's standard output.
    std::string receiveWhileSending(int received, int sent) {
        const std::string rate = std::to_string(GetParam());
        KoraProcess receiver({"receive", "-o", frames, "--frames", std::to_string(received),
                              "--audio", "pulse", "--rate", rate});
        std::this_thread::sleep_for(milliseconds(300));
        KoraProcess transmitter({"transmit", picture, "--frames", std::to_string(sent), "--audio",
                                 "pulse", "--rate", rate});
        EXPECT_EQ(transmitter.wait(seconds(40)), 0) << transmitter.standardError();
        EXPECT_EQ(receiver.wait(seconds(40)), 0) << receiver.standardError();
        return receiver.standardOutput();
    }

    TempFolder folder;
    const std::string frames = folder.subfolder("frames");
    const std::string picture = folder.file("picture.ppm");
};

TEST_P(TransmitReceiveTest, ThePictureSentComesBackThroughTheServer) {
    // A frame lasts 5760 samples at either rate; the transmission starts with two frames of
    // silence and then sends 6 frames, so at least three received frames lie wholly inside it.
    const std::string rate = std::to_string(GetParam());
    KoraProcess receiver({"receive", "-o", frames, "--frames", "8", "--audio", "pulse", "--lock",
                          "off", "--slant", "864", "--rate", rate});
    std::this_thread::sleep_for(milliseconds(300));
    KoraProcess transmitter(
        {"transmit", picture, "--frames", "6", "--audio", "pulse", "--rate", rate});
    EXPECT_EQ(transmitter.wait(seconds(30)), 0) << transmitter.standardError();
    EXPECT_EQ(receiver.wait(seconds(30)), 0) << receiver.standardError();
    EXPECT_NE(transmitter.standardOutput().find("transmitted 6 frames; output buffers lost: 0"),
              std::string::npos)
        << transmitter.standardOutput();
    EXPECT_NE(receiver.standardOutput().find("received 8 frames"), std::string::npos)
        << receiver.standardOutput();
    EXPECT_NE(receiver.standardOutput().find("input buffers lost: 0"), std::string::npos)
        << receiver.standardOutput();

    TxPicture sent;
    std::string error;
    ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    int matching = 0;
    std::string scores;
    for (int n = 1; n <= 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
        const double score = picture_match::alignedCorrelation(frames + name, sent);
        scores += std::to_string(score) + " ";
        matching += score >= 0.9;
    }
    EXPECT_GE(matching, 3) << "correlations: " << scores;
    // The first frame was recorded before anything played.
    EXPECT_LT(picture_match::alignedCorrelation(frames + "/frame-00001.bmp", sent), 0.5);
}

// With the lock, nothing is trimmed: the receiver hears the two silent frames, then frames the
// picture from the transmission's first line and writes each whole frame as it is shown.
TEST_P(TransmitReceiveTest, TheLockShowsThePictureAsSentThroughTheServer) {
    const std::string output = receiveWhileSending(4, 6);
    EXPECT_NE(output.find("received 4 frames"), std::string::npos) << output;
    EXPECT_NE(output.find("; locked in frame "), std::string::npos) << output;

    TxPicture sent;
    std::string error;
    ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    for (int n = 1; n <= 4; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
        const picture_match::GreyPicture shown = picture_match::readBmpGrey(frames + name);
        EXPECT_GE(picture_match::shownCorrelation(shown, sent, false), 0.9) << name;
    }
}

// The server resamples between the streams' rate and its own, so the sender's samples reach the
// receiver between its own, a different fraction of a sample each time: the lock reads the
// tuning and the grey levels all the same, where a reading a fraction of a sample off the
// sender's instants would be up to 150 Hz and 75 grey levels off. The server's low-pass (3 dB
// down at 3.1 kHz at 8000 with PulseAudio's resampler) still leaves the sync reading 20 to 27 Hz
// high at 8000, and the greys up to 19 levels off.
TEST_P(TransmitReceiveTest, TheLockReadsTheTuningThroughTheServer) {
    const bool lowRate = GetParam() == 8000;
    const double tuningWithin = lowRate ? 30 : 15;
    const double levelsWithin = lowRate ? 22 : 15;
    const std::string output = receiveWhileSending(10, 14);
    const std::optional<LockSummaryText> figures = readLockSummary(output);
    ASSERT_TRUE(figures) << output;
    EXPECT_NEAR(figures->tuningHz, 0, tuningWithin) << output;

    TxPicture sent;
    std::string error;
    ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    for (int n = 7; n <= 10; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
        const picture_match::GreyPicture shown = picture_match::readBmpGrey(frames + name);
        EXPECT_NEAR(lock_reception::meanLevelError(shown, sent), 0, levelsWithin) << name;
        EXPECT_GE(picture_match::shownCorrelation(shown, sent, false), 0.9) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TransmitReceiveTest, ::testing::Values(8000, 11025));

}  // namespace
