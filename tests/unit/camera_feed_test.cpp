// Live pictures for the headless transmitter: the --source argument, the newest frame turned
// into TxPicture exactly as a picture file is for encode, and sources that cannot start.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "app/cli/picture_loading.h"
#include "platform/gst/source_picture_feed.h"
#include "tests/support/run_command.h"
#include "tests/unit/camera_test_support.h"
#include "tx/grey_conversion.h"

namespace {

using namespace std::chrono_literals;

TEST(SourceArgument, NamesCamerasTheTestPictureAndFiles) {
    TempFolder folder;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("card.png"))));
    writeTextFile(folder.file("clip.avi"), "not really a video, but no picture either");
    struct Case {
        std::string argument;
        VideoSourceSpec spec;
    };
    const Case cases[] = {
        {"test", {VideoSourceKind::testPicture, {}, {}, {}}},
        {"camera", {VideoSourceKind::camera, "", {}, {}}},
        {"camera:USB Camera: HD", {VideoSourceKind::camera, "USB Camera: HD", {}, {}}},
        {"camera:/dev/video2", {VideoSourceKind::camera, "/dev/video2", {}, {}}},
        {folder.file("card.png"), {VideoSourceKind::imageFile, {}, folder.file("card.png"), {}}},
        {folder.file("clip.avi"), {VideoSourceKind::videoFile, {}, folder.file("clip.avi"), {}}},
    };
    for (const Case& c : cases) {
        VideoSourceSpec spec;
        std::string error;
        EXPECT_TRUE(parseSourceArgument(c.argument, spec, error)) << c.argument << ": " << error;
        EXPECT_EQ(spec, c.spec) << c.argument;
    }
    VideoSourceSpec spec;
    std::string error;
    EXPECT_FALSE(parseSourceArgument(folder.file("gone.png"), spec, error));
    EXPECT_NE(error.find("gone.png"), std::string::npos) << error;
}

QImage gradientCard(int width, int height) {
    QImage card(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            card.setPixel(x, y, qRgb((7 * x) & 255, (3 * y) & 255, (x + y) & 255));
        }
    }
    return card;
}

TEST(TransmitPictureOfFrame, ConvertsAsEncodeConvertsAPictureFile) {
    TempFolder folder;
    for (const QSize size : {QSize(93, 120), QSize(160, 120), QSize(64, 200)}) {
        const QImage card = gradientCard(size.width(), size.height());
        const std::string path = folder.file("card.png");
        ASSERT_TRUE(card.save(QString::fromStdString(path)));
        BottomUpImage loaded;
        std::string error;
        ASSERT_TRUE(loadTransmitImage(path, loaded, error)) << error;
        TxPicture fromFile;
        transmitPictureOf(loaded, fromFile);

        TxPicture fromFrame;
        transmitPictureOfFrame(card, fromFrame);
        EXPECT_EQ(std::memcmp(fromFile.cells, fromFrame.cells, sizeof fromFile.cells), 0)
            << size.width() << " x " << size.height();
    }
    // Pixel for pixel at 93 x 120: cell [y][x] is the grey of pixel (x, y).
    TxPicture picture;
    transmitPictureOfFrame(gradientCard(93, 120), picture);
    EXPECT_EQ(picture.cells[0][92], greyOf((7 * 92) & 255, 0, 92));
    EXPECT_EQ(picture.cells[119][0], greyOf(0, (3 * 119) & 255, 119));
}

TEST(SourcePictureFeed, SendsTheSourcesNewestPicture) {
    testApplication();
    std::string error;
    auto feed = SourcePictureFeed::open(solidTestPicture(qRgb(255, 0, 0)), 5s, error);
    ASSERT_NE(feed, nullptr) << error;
    TxPicture picture;
    feed->latestPicture(picture);
    int wrong = 0;
    for (const auto& row : picture.cells) {
        for (int16_t cell : row) {
            wrong += cell != 76;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SourcePictureFeed, RefusesASourceThatDoesNotStart) {
    testApplication();
    TempFolder folder;
    writeTextFile(folder.file("notes.png"), "no picture");
    std::string error;
    EXPECT_EQ(SourcePictureFeed::open(
                  {VideoSourceKind::imageFile, {}, folder.file("notes.png"), {}}, 5s, error),
              nullptr);
    EXPECT_TRUE(error.starts_with("picture " + folder.file("notes.png") + ": ")) << error;
}

}  // namespace
