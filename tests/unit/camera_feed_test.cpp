// SPDX-License-Identifier: GPL-3.0-or-later
// Live pictures for the headless transmitter: the --source argument, frames made into the
// picture to send (pixel for pixel at 93 x 120, else scaled smoothly), the newest frame of a
// running source, and sources that cannot start.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "adapters/gst/source_picture_feed.h"
#include "files/picture_loading.h"
#include "tests/support/temp_folder.h"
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
        VideoSourceChoice spec;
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
        VideoSourceChoice spec;
        std::string error;
        EXPECT_TRUE(parseSourceArgument(c.argument, spec, error)) << c.argument << ": " << error;
        EXPECT_EQ(spec, c.spec) << c.argument;
    }
    VideoSourceChoice spec;
    std::string error;
    EXPECT_FALSE(parseSourceArgument(folder.file("gone.png"), spec, error));
    EXPECT_NE(error.find("gone.png"), std::string::npos) << error;
}

// The stored pixel (x, y) of a transmit picture: blue, green, red.
QRgb storedPixel(const BottomUpImage& image, int x, int y) {
    const uint8_t* pixel =
        image.bytes.data() + static_cast<size_t>(kTxRows - 1 - y) * image.rowBytes + 3 * x;
    return qRgb(pixel[2], pixel[1], pixel[0]);
}

QRgb blockColour(int x, int y) {
    return qRgb(40 + (7 * x) % 176, 40 + (3 * y) % 176, 40 + (x + y) % 176);
}

// A pixel inside a block: the block's colour, 20 lighter or darker in a checkerboard, so
// that only an average over the block gives its colour back.
QRgb checkeredColour(int x, int y, QSize block) {
    const QRgb base = blockColour(x / block.width(), y / block.height());
    const int shift = (x + y) % 2 ? -20 : 20;
    return qRgb(qRed(base) + shift, qGreen(base) + shift, qBlue(base) + shift);
}

TEST(TransmitImageOfFrame, UsesA93By120FramePixelForPixel) {
    QImage frame(93, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 93; ++x) {
            frame.setPixel(x, y, blockColour(x, y));
        }
    }
    BottomUpImage image;
    transmitImageOfFrame(frame, PictureFit::stretch, image);
    ASSERT_EQ(image.width, 93);
    ASSERT_EQ(image.height, 120);
    ASSERT_EQ(image.rowBytes, 280);
    ASSERT_EQ(image.bytes.size(), 280u * 120);
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 93; ++x) {
            wrong += storedPixel(image, x, y) != blockColour(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    TxPicture picture;
    transmitPictureOf(image, picture);
    EXPECT_EQ(picture.cells[0][92], greyOf(qRed(blockColour(92, 0)), qGreen(blockColour(92, 0)),
                                           qBlue(blockColour(92, 0))));
    EXPECT_EQ(picture.cells[119][0], greyOf(qRed(blockColour(0, 119)), qGreen(blockColour(0, 119)),
                                            qBlue(blockColour(0, 119))));
}

TEST(TransmitImageOfFrame, ScalesOtherSizesSmoothlyTo93By120) {
    // Blocks of 2 x 2 pixels, or of 4 x 3: a smooth scaling averages each block into one
    // pixel of the block's colour; picking single pixels would be 20 off.
    for (const QSize block : {QSize(2, 2), QSize(4, 3)}) {
        QImage frame(93 * block.width(), 120 * block.height(), QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                frame.setPixel(x, y, checkeredColour(x, y, block));
            }
        }
        BottomUpImage image;
        transmitImageOfFrame(frame, PictureFit::stretch, image);
        int far = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 93; ++x) {
                const QRgb got = storedPixel(image, x, y);
                const QRgb want = blockColour(x, y);
                far += std::abs(qRed(got) - qRed(want)) > 2 ||
                       std::abs(qGreen(got) - qGreen(want)) > 2 ||
                       std::abs(qBlue(got) - qBlue(want)) > 2;
            }
        }
        EXPECT_EQ(far, 0) << block.width() << " x " << block.height();
    }
}

TEST(SourcePictureFeed, SendsTheSourcesNewestPicture) {
    testApplication();
    std::string error;
    // Stretched, a solid frame of any shape fills the whole picture.
    auto feed =
        SourcePictureFeed::open(solidTestPicture(qRgb(255, 0, 0)), PictureFit::stretch, 5s, error);
    ASSERT_NE(feed, nullptr) << error;
    BottomUpImage image;
    feed->latestImage(image);
    EXPECT_EQ(storedPixel(image, 0, 0), qRgb(255, 0, 0));
    TxPicture picture;
    transmitPictureOf(image, picture);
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
    EXPECT_EQ(
        SourcePictureFeed::open({VideoSourceKind::imageFile, {}, folder.file("notes.png"), {}},
                                PictureFit::pad, 5s, error),
        nullptr);
    EXPECT_TRUE(error.starts_with("picture " + folder.file("notes.png") + ": ")) << error;
}

}  // namespace
