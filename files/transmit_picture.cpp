// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/transmit_picture.h"

#include <algorithm>
#include <cstring>

#include "files/picture_loading.h"

namespace {

// The dialog's grey where a handed-in picture leaves the picture uncovered.
constexpr uint8_t kBackground = 0xC0;

// The caption counts rows from the top but the picture stores them from the bottom, so row 0 lands
// in stored row 119. The picture must already be kTxColumns by kTxRows, since nothing here checks
// the bounds.
void drawCaptionInto(const Caption& caption, BottomUpImage& picture) {
    paintCaption(caption, [&picture](int row, int column, int16_t level) {
        uint8_t* pixel = picture.bytes.data() +
                         static_cast<size_t>(kTxRows - 1 - row) * picture.rowBytes + column * 3;
        // One level in blue, green and red alike keeps the lettering free of colour.
        std::memset(pixel, level, 3);
    });
}

}  // namespace

Caption captionOf(const Identification& identification) {
    Caption caption;
    caption.callsign = identification.callsign;
    caption.text = identification.caption;
    caption.place = identification.captionAtTop ? CaptionPlace::top : CaptionPlace::bottom;
    caption.size = identification.largeCaption ? CaptionSize::large : CaptionSize::small;
    return caption;
}

// The caption goes in after the fit, so its letters are never scaled or cropped with the source.
void composeTransmitPicture(const QImage& source, PictureFit fit, const Caption& caption,
                            BottomUpImage& picture) {
    transmitImageOfFrame(source, fit, picture);
    drawCaptionInto(caption, picture);
}

// handed and picture must be different objects: picture is filled with grey before handed is read.
void composeHandedPicture(const BottomUpImage& handed, const Caption& caption,
                          BottomUpImage& picture) {
    picture.width = kTxColumns;
    picture.height = kTxRows;
    // Rounds a row up to a multiple of 4 bytes: 93 * 3 = 279 becomes 280.
    picture.rowBytes = (kTxColumns * 3 + 3) & ~3;
    picture.bytes.assign(static_cast<size_t>(picture.rowBytes) * kTxRows, kBackground);
    const int width = std::min(handed.width, kTxColumns);
    const int height = std::min(handed.height, kTxRows);
    for (int y = 0; y < height; ++y) {
        // y counts from the top in both pictures, which keeps a short one at the top: with 100
        // rows handed in, y = 0 copies stored row 99 to stored row 119.
        const uint8_t* row =
            handed.bytes.data() + static_cast<size_t>(handed.height - 1 - y) * handed.rowBytes;
        const int stored = kTxRows - 1 - y;
        std::memcpy(picture.bytes.data() + static_cast<size_t>(stored) * picture.rowBytes, row,
                    static_cast<size_t>(width) * 3);
    }
    drawCaptionInto(caption, picture);
}

QImage imageOfTransmitPicture(const BottomUpImage& picture) {
    QImage image(picture.width, picture.height, QImage::Format_BGR888);
    for (int y = 0; y < picture.height; ++y) {
        // QImage rows run from the top and have their own padding, so each row is copied alone and
        // only its pixels.
        std::memcpy(
            image.scanLine(y),
            picture.bytes.data() + static_cast<size_t>(picture.height - 1 - y) * picture.rowBytes,
            static_cast<size_t>(picture.width) * 3);
    }
    return image;
}
