// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of another shape made into the 93 x 120 picture sent, the way every picture source
// makes it: pad and crop keep the shape, pad with black bars on the open sides and crop by
// cutting the overhang evenly; stretch squeezes the picture into the frame.
#include <gtest/gtest.h>

#include "files/picture_loading.h"
#include "tests/support/shape_card.h"

namespace {

int storedGrey(const BottomUpImage& image, int x, int y) {
    const uint8_t* pixel =
        image.bytes.data() + static_cast<size_t>(image.height - 1 - y) * image.rowBytes + 3 * x;
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

bool columnIsBlack(const BottomUpImage& image, int x) {
    for (int y = 0; y < image.height; ++y) {
        if (storedGrey(image, x, y) != 0) return false;
    }
    return true;
}

bool rowIsBlack(const BottomUpImage& image, int y) {
    for (int x = 0; x < image.width; ++x) {
        if (storedGrey(image, x, y) != 0) return false;
    }
    return true;
}

}  // namespace

TEST(PictureFit, PadAndCropKeepTheShapeStretchSqueezesIt) {
    struct Case {
        const char* name;
        QSize picture;
        int square;
        PictureFit fit;
        double shape;      // of the white square as sent
        int squareHeight;  // rows it covers
        bool barsAboveAndBelow;
        bool barsLeftAndRight;
    };
    const Case cases[] = {
        {"landscape, pad", {240, 120}, 60, PictureFit::pad, 1.0, 23, true, false},
        {"landscape, crop", {240, 120}, 60, PictureFit::crop, 1.0, 60, false, false},
        {"landscape, stretch", {240, 120}, 60, PictureFit::stretch, 93.0 / 240, 60, false, false},
        {"portrait, pad", {60, 240}, 40, PictureFit::pad, 1.0, 20, false, true},
        {"portrait, crop", {60, 240}, 40, PictureFit::crop, 1.0, 62, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BottomUpImage sent;
        transmitImageOfFrame(shape_card::card(c.picture, c.square), c.fit, sent);
        ASSERT_EQ(sent.width, 93);
        ASSERT_EQ(sent.height, 120);
        const shape_card::Box box =
            shape_card::whiteBox(93, 120, [&](int x, int y) { return storedGrey(sent, x, y); });
        EXPECT_NEAR(box.shape(), c.shape, 0.1) << box.width() << " x " << box.height();
        EXPECT_NEAR(box.height(), c.squareHeight, 2);
        // Centred: as much room on either side of the square.
        EXPECT_NEAR(box.left, 92 - box.right, 1);
        EXPECT_NEAR(box.top, 119 - box.bottom, 1);
        EXPECT_EQ(rowIsBlack(sent, 0) && rowIsBlack(sent, 119), c.barsAboveAndBelow);
        EXPECT_EQ(columnIsBlack(sent, 0) && columnIsBlack(sent, 92), c.barsLeftAndRight);
        EXPECT_FALSE(rowIsBlack(sent, 60));
    }
}

TEST(PictureFit, APictureOfTheSentSizeIsUsedPixelForPixelByEveryFit) {
    const QImage exact = shape_card::card({93, 120}, 31);
    for (PictureFit fit : {PictureFit::pad, PictureFit::crop, PictureFit::stretch}) {
        BottomUpImage sent;
        transmitImageOfFrame(exact, fit, sent);
        int wrong = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 93; ++x)
                wrong += storedGrey(sent, x, y) != qGray(exact.pixel(x, y));
        }
        EXPECT_EQ(wrong, 0);
    }
}
