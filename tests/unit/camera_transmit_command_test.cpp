// kora transmit and transceive with --source: a video of the test picture sent over the
// loopback cable comes back as that picture, the test source runs, and sources that cannot
// be used are refused before any sound is made.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "tests/support/kora_process.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tests/unit/camera_test_support.h"

namespace {

using std::chrono::seconds;

class TransmitSourceTest : public ::testing::Test {
  protected:
    int framesWritten() const { return countFiles(frames, ".bmp"); }

    TempFolder folder;
    const std::string frames = folder.subfolder("frames");
};

TEST_F(TransmitSourceTest, VideoOfThePictureComesBackAsThePicture) {
    const std::string ppm = folder.file("picture.ppm");
    const std::string png = folder.file("picture.png");
    writeTestPicture(ppm);
    ASSERT_TRUE(QImage(QString::fromStdString(ppm)).save(QString::fromStdString(png)));
    const std::string video = folder.file("picture.avi");
    std::string error;
    ASSERT_TRUE(writeStillVideo(png, video, 5, error)) << error;

    KoraProcess child({"transceive", "--source", video, "-o", frames, "--frames", "4", "--lock",
                       "off", "--slant", "864"});
    ASSERT_EQ(child.wait(seconds(30)), 0) << child.standardError();
    ASSERT_EQ(framesWritten(), 4);
    TxPicture sent;
    ASSERT_TRUE(picture_match::loadSentPicture(png, sent, error)) << error;
    EXPECT_GE(picture_match::alignedCorrelation(frames + "/frame-00004.bmp", sent), 0.85);
}

TEST_F(TransmitSourceTest, TestSourceIsTransmitted) {
    KoraProcess child({"transceive", "--source", "test", "-o", frames, "--frames", "3"});
    ASSERT_EQ(child.wait(seconds(30)), 0) << child.standardError();
    EXPECT_EQ(framesWritten(), 3);
}

TEST_F(TransmitSourceTest, UnusableSourcesAreRefused) {
    const std::string notes = folder.file("notes.txt");
    writeTextFile(notes, "no picture, no video");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string mentions;
    };
    const Case cases[] = {
        {{"transmit", "--source", "camera:/dev/video99", "--audio", "loopback"}, 1, "/dev/video99"},
        {{"transmit", "--source", notes, "--audio", "loopback"}, 2, notes},
        {{"transmit", "--source", folder.file("gone.png")}, 2, "gone.png"},
        {{"transmit", notes, "--source", "test"}, 2, "exactly one IMAGE or --source"},
        {{"transceive", "-o", frames}, 2, "exactly one IMAGE or --source"},
    };
    for (const Case& c : cases) {
        KoraProcess child(c.args);
        EXPECT_EQ(child.wait(seconds(20)), c.status) << c.args[2];
        const std::string complaint = child.standardError();
        EXPECT_NE(complaint.find(c.mentions), std::string::npos) << complaint;
        EXPECT_EQ(std::ranges::count(complaint, '\n'), 1) << complaint;
    }
}

}  // namespace
