// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/picture_encoding.h"

#include <QBuffer>
#include <QImage>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"

namespace {

// Both encoders enlarge by copying pixels, never blending them: target pixel x, y comes from
// source pixel x / scale, y / scale. The BMP path keeps the bottom-first rows and the blue, green,
// red order and leaves the file's layout to encodePictureFile. The PNG path turns both round for
// QImage and lets Qt write into memory.
constexpr int kWidth = kRxRowBytes / 3;

std::vector<uint8_t> enlargedBmp(const uint8_t* rows, int scale) {
    if (scale == 1) return encodePictureFile(kWidth, kRxShownRows, kRxRowBytes, rows);
    // A received row has 288 bytes, a multiple of four, so an enlarged row needs no padding at any
    // whole scale.
    const int rowBytes = kRxRowBytes * scale;
    std::vector<uint8_t> enlarged(static_cast<size_t>(rowBytes) * kRxShownRows * scale);
    for (int y = 0; y < kRxShownRows * scale; ++y) {
        const uint8_t* source = rows + static_cast<size_t>(y / scale) * kRxRowBytes;
        uint8_t* target = enlarged.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < kWidth * scale; ++x) {
            for (int c = 0; c < 3; ++c) target[3 * x + c] = source[3 * (x / scale) + c];
        }
    }
    return encodePictureFile(kWidth * scale, kRxShownRows * scale, rowBytes, enlarged.data());
}

std::vector<uint8_t> enlargedPng(const uint8_t* rows, int scale) {
    QImage image(kWidth * scale, kRxShownRows * scale, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        // QImage counts rows from the top: with 120 rows at scale 2, y 0 and 1 read row 119 and y
        // 239 reads row 0.
        const uint8_t* source =
            rows + static_cast<size_t>(kRxShownRows - 1 - y / scale) * kRxRowBytes;
        uchar* target = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* pixel = source + 3 * (x / scale);
            // Format_RGB888 stores red first, the received rows blue first.
            target[3 * x] = pixel[2];
            target[3 * x + 1] = pixel[1];
            target[3 * x + 2] = pixel[0];
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

}  // namespace

std::vector<uint8_t> encodeReceivedPicture(const uint8_t* rows, PictureFormat format, int scale) {
    if (format == PictureFormat::png) return enlargedPng(rows, scale);
    return enlargedBmp(rows, scale);
}
