// kora transmit in one process and kora receive in another, through the null sink and its
// monitor: the picture sent comes back.
#include <filesystem>

#include "app/cli/picture_loading.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_match.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class TransmitReceiveTest : public SoundServerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = makeTemporaryFolder("kora-txrx");
        frames = folder + "/frames";
        std::filesystem::create_directories(frames);
        picture = folder + "/picture.ppm";
        writeTestPicture(picture);
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::string folder, frames, picture;
};

TEST_P(TransmitReceiveTest, ThePictureSentComesBackThroughTheServer) {
    // A frame lasts 5760 samples at either rate; the transmission starts with two frames of
    // silence and then sends 6 frames, so at least three received frames lie wholly inside it.
    const std::string rate = std::to_string(GetParam());
    ChildProcess receiver({KORA_BINARY, "receive", "-o", frames, "--frames", "8", "--audio",
                           "pulse", "--slant", "864", "--rate", rate},
                          folder + "/receive");
    std::this_thread::sleep_for(milliseconds(300));
    ChildProcess transmitter(
        {KORA_BINARY, "transmit", picture, "--frames", "6", "--audio", "pulse", "--rate", rate},
        folder + "/transmit");
    EXPECT_EQ(transmitter.wait(seconds(30)), 0) << transmitter.standardError();
    EXPECT_EQ(receiver.wait(seconds(30)), 0) << receiver.standardError();
    EXPECT_NE(transmitter.standardOutput().find("transmitted 6 frames; output buffers lost: 0"),
              std::string::npos)
        << transmitter.standardOutput();
    EXPECT_NE(receiver.standardOutput().find("received 8 frames"), std::string::npos)
        << receiver.standardOutput();
    EXPECT_NE(receiver.standardOutput().find("input buffers lost: 0"), std::string::npos)
        << receiver.standardOutput();

    BottomUpImage image;
    std::string error;
    ASSERT_TRUE(loadTransmitImage(picture, image, error)) << error;
    TxPicture sent;
    transmitPictureOf(image, sent);
    int matching = 0;
    std::string scores;
    for (int n = 1; n <= 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
        double score =
            picture_match::alignedCorrelation(picture_match::readBmpGrey(frames + name), sent);
        scores += std::to_string(score) + " ";
        matching += score >= 0.9;
    }
    EXPECT_GE(matching, 3) << "correlations: " << scores;
    // The first frame was recorded before anything played.
    EXPECT_LT(picture_match::alignedCorrelation(
                  picture_match::readBmpGrey(frames + "/frame-00001.bmp"), sent),
              0.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, TransmitReceiveTest, ::testing::Values(8000, 11025));

}  // namespace
