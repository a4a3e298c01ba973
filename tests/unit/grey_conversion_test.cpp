// SPDX-License-Identifier: GPL-3.0-or-later
// Grey conversion: the weighted sum of the stored single-precision weights, rounded half to
// even, and the geometry from bottom-up stored rows to the top-down transmit picture.
#include "tx/grey_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Colour {
    uint8_t red, green, blue;
    int grey;
};

TEST(GreyOf, KnownColours) {
    const Colour cases[] = {
        {255, 255, 255, 255}, {0, 0, 0, 0},  {255, 0, 0, 76}, {0, 255, 0, 150}, {0, 0, 255, 29},
        {128, 128, 128, 128}, {3, 1, 44, 6}, {20, 8, 16, 12}, {9, 3, 132, 20},
    };
    for (const Colour& c : cases) {
        EXPECT_EQ(greyOf(c.red, c.green, c.blue), c.grey)
            << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
}

// The weights are whole multiples of 2^-27, so the weighted sum is an exact integer count of
// 2^-27 units, rounded here by integer arithmetic alone.
TEST(GreyOf, EveryColourMatchesTheExactSumRoundedHalfToEven) {
    constexpr int64_t kRed = 40131100, kGreen = 78785808, kBlue = 15300821;
    constexpr int64_t kUnit = int64_t{1} << 27, kHalf = kUnit / 2;
    int halves = 0, wrong = 0;
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const int64_t sum = r * kRed + g * kGreen + b * kBlue;
                int64_t grey = sum / kUnit;
                const int64_t rest = sum % kUnit;
                if (rest == kHalf) ++halves;
                if (rest > kHalf || (rest == kHalf && grey % 2 == 1)) ++grey;
                if (greyOf(uint8_t(r), uint8_t(g), uint8_t(b)) != grey && ++wrong <= 5) {
                    ADD_FAILURE() << r << "," << g << "," << b << " should give " << grey;
                }
            }
        }
    }
    EXPECT_EQ(halves, 39);
    EXPECT_EQ(wrong, 0);
}

// A 128 by 128 bottom-up grab, black but for one pixel.
class TxPictureGeometry : public ::testing::Test {
  protected:
    static constexpr int kWidth = 128, kStoredRows = 128, kRowBytes = kWidth * 3;

    TxPicture convertWithOnePixel(int storedRow, int pixel) {
        std::vector<uint8_t> rows(kRowBytes * kStoredRows, 0);
        uint8_t* p = &rows[storedRow * kRowBytes + pixel * 3];
        p[0] = 0;    // blue
        p[1] = 0;    // green
        p[2] = 255;  // red
        TxPicture picture;
        for (auto& row : picture.cells) {
            for (int16_t& cell : row) cell = -7;
        }
        convertToTxPicture(rows.data(), kRowBytes, picture);
        return picture;
    }
};

TEST_F(TxPictureGeometry, EachStoredPixelLandsInItsCellAndNowhereElse) {
    struct Case {
        int storedRow, pixel, row, column;  // row -1: the pixel is not sent
    };
    const Case cases[] = {
        {119, 0, 0, 0},  {0, 0, 119, 0},   {119, 92, 0, 92}, {0, 92, 119, 92}, {60, 45, 59, 45},
        {120, 0, -1, 0}, {127, 10, -1, 0}, {0, 93, -1, 0},   {50, 127, -1, 0},
    };
    for (const Case& c : cases) {
        const TxPicture picture = convertWithOnePixel(c.storedRow, c.pixel);
        int lit = 0;
        for (int r = 0; r < kTxRows; ++r) {
            for (int col = 0; col < kTxColumns; ++col) {
                const int16_t cell = picture.cells[r][col];
                if (r == c.row && col == c.column) {
                    EXPECT_EQ(cell, 76) << "red is the third byte of a pixel";
                } else if (cell != 0) {
                    ++lit;
                }
            }
        }
        EXPECT_EQ(lit, 0) << "stored row " << c.storedRow << ", pixel " << c.pixel;
    }
}

}  // namespace
