// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/grey_conversion.h"

#include <cmath>
#include <cstddef>

namespace {

// The weights as single-precision values. Each product of an 8-bit component and one of them
// is a multiple of 2^-27 below 2^8, so the sums below are exact in double precision and the
// only rounding is the final one.
constexpr double kRedWeight = 0.299f;
constexpr double kGreenWeight = 0.587f;
constexpr double kBlueWeight = 0.114f;

constexpr int kBytesPerPixel = 3;

}  // namespace

uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue) {
    const double sum = (red * kRedWeight + green * kGreenWeight) + blue * kBlueWeight;
    return static_cast<uint8_t>(std::rint(sum));
}

void convertToTxPicture(const uint8_t* rows, int rowBytes, TxPicture& picture) {
    for (int r = 0; r < kTxRows; ++r) {
        const uint8_t* stored = rows + static_cast<std::ptrdiff_t>(kTxRows - 1 - r) * rowBytes;
        for (int c = 0; c < kTxColumns; ++c) {
            const uint8_t* pixel = stored + kBytesPerPixel * c;
            picture.cells[r][c] = greyOf(pixel[2], pixel[1], pixel[0]);
        }
    }
}
