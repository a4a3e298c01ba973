// kora transmit and transceive with --source: a video of the test picture sent over the
// loopback cable comes back as that picture, the test source runs, and sources that cannot
// be used are refused before any sound is made.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "app/cli/picture_loading.h"
#include "tests/support/child_process.h"
#include "tests/support/picture_match.h"
#include "tests/support/test_picture.h"
#include "tests/unit/camera_test_support.h"

namespace {

using std::chrono::seconds;

class TransmitSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = makeTemporaryFolder("kora-source");
        ASSERT_FALSE(folder.empty());
        frames = folder + "/frames";
        std::filesystem::create_directory(frames);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::vector<std::string> kora(std::vector<std::string> args) {
        args.insert(args.begin(), KORA_BINARY);
        return args;
    }
    int framesWritten() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            count += entry.path().extension() == ".bmp";
        }
        return count;
    }

    std::string folder, frames;
};

TEST_F(TransmitSourceTest, VideoOfThePictureComesBackAsThePicture) {
    const std::string ppm = folder + "/picture.ppm";
    const std::string png = folder + "/picture.png";
    writeTestPicture(ppm);
    ASSERT_TRUE(QImage(QString::fromStdString(ppm)).save(QString::fromStdString(png)));
    const std::string video = folder + "/picture.avi";
    std::string error;
    ASSERT_TRUE(writeStillVideo(png, video, 5, error)) << error;

    ChildProcess child(
        kora({"transceive", "--source", video, "-o", frames, "--frames", "4", "--slant", "864"}),
        folder + "/txrx");
    ASSERT_EQ(child.wait(seconds(30)), 0) << child.standardError();
    ASSERT_EQ(framesWritten(), 4);
    BottomUpImage image;
    ASSERT_TRUE(loadTransmitImage(png, image, error)) << error;
    TxPicture sent;
    transmitPictureOf(image, sent);
    const auto received = picture_match::readBmpGrey(frames + "/frame-00004.bmp");
    EXPECT_GE(picture_match::alignedCorrelation(received, sent), 0.85);
}

TEST_F(TransmitSourceTest, TestSourceIsTransmitted) {
    ChildProcess child(kora({"transceive", "--source", "test", "-o", frames, "--frames", "3"}),
                       folder + "/test");
    ASSERT_EQ(child.wait(seconds(30)), 0) << child.standardError();
    EXPECT_EQ(framesWritten(), 3);
}

TEST_F(TransmitSourceTest, UnusableSourcesAreRefused) {
    const std::string notes = folder + "/notes.txt";
    writeTextFile(notes, "no picture, no video");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string mentions;
    };
    const Case cases[] = {
        {{"transmit", "--source", "camera:/dev/video99", "--audio", "loopback"}, 1, "/dev/video99"},
        {{"transmit", "--source", notes, "--audio", "loopback"}, 1, notes},
        {{"transmit", "--source", folder + "/gone.png"}, 2, "gone.png"},
        {{"transmit", notes, "--source", "test"}, 2, "exactly one IMAGE or --source"},
        {{"transceive", "-o", frames}, 2, "exactly one IMAGE or --source"},
    };
    for (const Case& c : cases) {
        ChildProcess child(kora(c.args), folder + "/refused");
        EXPECT_EQ(child.wait(seconds(20)), c.status) << c.args[2];
        const std::string complaint = child.standardError();
        EXPECT_NE(complaint.find(c.mentions), std::string::npos) << complaint;
        EXPECT_EQ(std::ranges::count(complaint, '\n'), 1) << complaint;
    }
}

}  // namespace
