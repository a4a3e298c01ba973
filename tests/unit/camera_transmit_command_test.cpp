// SPDX-License-Identifier: GPL-3.0-or-later
// kora transmit and transceive with --source: a video of the test picture sent over the
// loopback cable comes back as that picture, the test source runs, and sources that cannot
// be used are refused before any sound is made; kora encode turns a video into sound frame by
// frame.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/sent_picture.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tests/unit/camera_test_support.h"
#include "tx/synthesis.h"

namespace {

using std::chrono::seconds;

// A video whose frames claim 9000 x 9000 pixels in a file of a few kilobytes, more than a
// frame may have; its path, empty when it cannot be made.
std::string writeVideoOfHugeFrames(const TempFolder& folder) {
    const std::string huge = folder.file("huge.avi");
    std::string error;
    if (!runPipelineToEnd("videotestsrc num-buffers=2 ! video/x-raw,width=64,height=64 ! "
                          "jpegenc ! avimux ! filesink location=" +
                              huge,
                          error)) {
        return {};
    }
    std::vector<uint8_t> bytes = readFileBytes(huge);
    const uint8_t startOfFrame[] = {0xff, 0xc0};
    for (auto at = bytes.begin();
         (at = std::search(at, bytes.end(), startOfFrame, startOfFrame + 2)) != bytes.end();
         at += 2) {
        // The frame's height and width, big-endian, after the marker, its length and precision.
        const uint8_t size[] = {0x23, 0x28, 0x23, 0x28};
        std::copy(size, size + 4, at + 5);
    }
    writeFileBytes(huge, bytes);
    return huge;
}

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

// The grey level of the one-level picture whose synthesised frame is nearest to frame number
// `frame` of left.
int nearestGrey(const std::vector<short>& left, size_t frame) {
    int best = -1;
    double bestDistance = 0;
    std::vector<int16_t> synthesised(2 * kFrameSamples);
    for (int grey = 0; grey < 256; ++grey) {
        TxPicture picture;
        for (auto& row : picture.cells) std::fill(std::begin(row), std::end(row), grey);
        synthesiseFrame(picture, kLowRate, synthesised.data());
        double distance = 0;
        for (int n = 0; n < kFrameSamples; ++n) {
            const double d = left[frame * kFrameSamples + n] - synthesised[2 * n];
            distance += d * d;
        }
        if (best < 0 || distance < bestDistance) {
            best = grey;
            bestDistance = distance;
        }
    }
    return best;
}

// encode with a video: each frame of sound carries the picture the video shows at that frame's
// start, one frame per frame time for as long as the video lasts. The video: one second each of
// black, white and mid grey; frames start at 0, 0.72, 1.44, 2.16 and 2.88 s.
TEST_F(TransmitSourceTest, EncodeSendsAVideoFramePerFrameTime) {
    for (int i = 0; i < 30; ++i) {
        const int level = i < 10 ? 0 : i < 20 ? 255 : 128;
        QImage still(160, 120, QImage::Format_RGB32);
        still.fill(qRgb(level, level, level));
        char name[32];
        std::snprintf(name, sizeof name, "/still-%03d.png", i);
        ASSERT_TRUE(still.save(QString::fromStdString(folder.path() + name)));
    }
    const std::string video = folder.file("steps.avi");
    std::string error;
    ASSERT_TRUE(runPipelineToEnd("multifilesrc location=" + folder.path() +
                                     "/still-%03d.png index=0 caps=image/png,framerate=10/1 ! "
                                     "pngdec ! videoconvert ! jpegenc quality=100 ! avimux ! "
                                     "filesink location=" +
                                     video,
                                 error))
        << error;
    const std::string sound = folder.file("steps.wav");
    KoraProcess encode({"encode", video, "-o", sound});
    ASSERT_EQ(encode.wait(seconds(30)), 0) << encode.standardError();
    EXPECT_NE(encode.standardOutput().find("Encoded 5 frames of"), std::string::npos)
        << encode.standardOutput();

    SF_INFO info{};
    SNDFILE* file = sf_open(sound.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(info.frames, 5 * 5760);
    std::vector<short> stereo(static_cast<size_t>(info.frames) * 2);
    sf_readf_short(file, stereo.data(), info.frames);
    sf_close(file);
    std::vector<short> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    const int greys[] = {0, 0, 255, 128, 128};
    for (size_t frame = 0; frame < 5; ++frame) {
        EXPECT_NEAR(nearestGrey(left, frame), greys[frame], 2) << "frame " << frame;
    }

    KoraProcess limited({"encode", video, "-o", sound, "--frames", "2"});
    ASSERT_EQ(limited.wait(seconds(30)), 0) << limited.standardError();
    EXPECT_NE(limited.standardOutput().find("Encoded 2 frames of"), std::string::npos);
}

TEST_F(TransmitSourceTest, UnusableSourcesAreRefused) {
    const std::string notes = folder.file("notes.txt");
    writeTextFile(notes, "no picture, no video");
    const std::string huge = writeVideoOfHugeFrames(folder);
    ASSERT_FALSE(huge.empty());
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string mentions;
    };
    const Case cases[] = {
        {{"transmit", "--source", "camera:/dev/video99", "--audio", "loopback"}, 1, "/dev/video99"},
        {{"transmit", "--source", notes, "--audio", "loopback"}, 2, notes},
        {{"transmit", "--source", folder.file("gone.png")}, 2, "gone.png"},
        {{"transmit", "--source", huge, "--audio", "loopback"}, 2, huge},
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

// GStreamer says at once that it cannot type the file, finds no picture in it or no frame of a
// size that may be sent; the refusal does not wait for a frame that will not come (a frame may
// take 10 s before a video counts as broken).
TEST_F(TransmitSourceTest, EncodeRefusesWhatIsNeitherAPictureNorAVideoAtOnce) {
    const std::string empty = folder.file("empty.png");
    writeTextFile(empty, "");
    const std::string notes = folder.file("notes.png");
    writeTextFile(notes, "no picture, no video");
    const std::string picture = folder.file("picture.ppm");
    writeTestPicture(picture);
    const std::string sound = folder.file("sound.wav");
    ASSERT_EQ(runKora({"encode", picture, "-o", sound}).status, 0);
    const std::string huge = writeVideoOfHugeFrames(folder);
    ASSERT_FALSE(huge.empty());
    const std::pair<std::string, std::string> cases[] = {
        {empty, "Stream contains no data."},
        {notes, "Could not determine type of stream."},
        {sound, "Internal data stream error."},
        {huge, "Internal data stream error."},
    };
    for (const auto& [input, reason] : cases) {
        SCOPED_TRACE(input);
        const auto started = std::chrono::steady_clock::now();
        const CommandResult result = runKora({"encode", input, "-o", folder.file("out.wav")});
        EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(5));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err,
                  "kora encode: " + input + ": neither a picture nor a video (" + reason + ")\n");
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.wav")));
    }
}

}  // namespace
