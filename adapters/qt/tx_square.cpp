// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/tx_square.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>

#include "adapters/qt/capture_window.h"
#include "tx/tx_picture.h"

namespace {

// Copies a top-row-first RGB888 image into the bottom-up layout: stored row 0 takes the image's
// last row, and the first and third byte of each pixel change places, so red-green-blue becomes
// blue-green-red.
void storeBottomUp(const QImage& image, BottomUpImage& out) {
    out.width = image.width();
    out.height = image.height();
    // Rows are padded to a multiple of four bytes: 93 pixels take 279 bytes and are stored in 280,
    // while 128 pixels take 384 and need no padding.
    out.rowBytes = (out.width * 3 + 3) & ~3;
    out.bytes.assign(static_cast<size_t>(out.rowBytes) * out.height, 0);
    for (int row = 0; row < out.height; ++row) {
        const uchar* source = image.constScanLine(out.height - 1 - row);
        uint8_t* target = out.bytes.data() + static_cast<size_t>(row) * out.rowBytes;
        for (int column = 0; column < out.width; ++column) {
            target[column * 3 + 0] = source[column * 3 + 2];
            target[column * 3 + 1] = source[column * 3 + 1];
            target[column * 3 + 2] = source[column * 3 + 0];
        }
    }
}

}  // namespace

// The square must hold at least kTxColumns by kTxRows pixels, as nothing here checks it. Source
// and target rows differ in length, so each is stepped by its own rowBytes; the copy starts at
// column 0, which keeps the left part.
BottomUpImage txPictureOfSquare(const BottomUpImage& square) {
    BottomUpImage picture;
    picture.width = kTxColumns;
    picture.height = kTxRows;
    picture.rowBytes = (kTxColumns * 3 + 3) & ~3;
    picture.bytes.assign(static_cast<size_t>(picture.rowBytes) * kTxRows, 0);
    // The bottom-up layout stores the bottom rows first: the square's first 120 stored rows.
    for (int row = 0; row < kTxRows; ++row) {
        std::copy_n(square.bytes.data() + static_cast<size_t>(row) * square.rowBytes,
                    kTxColumns * 3,
                    picture.bytes.data() + static_cast<size_t>(row) * picture.rowBytes);
    }
    return picture;
}

void composeTxSquare(QWidget& clientArea, const CaptureWindow* preview, BottomUpImage& square) {
    const QRect squareArea(kTxSquareX, kTxSquareY, kTxSquareSize, kTxSquareSize);
    QImage image(squareArea.size(), QImage::Format_RGB888);
    image.fill(Qt::black);
    // The window's own parts of the square, its test picture among them while no preview
    // covers it; rendering starts at the region's corner.
    QRegion own(squareArea);
    if (preview) own -= preview->geometry();
    if (!own.isEmpty()) {
        // The offset puts the region's corner at its own place in the image. If the preview covers
        // the square's top 8 rows, the region starts at client (40, 28) and is drawn at (0, 8);
        // without the offset it would slide up to (0, 0).
        clientArea.render(&image, own.boundingRect().topLeft() - squareArea.topLeft(), own);
    }
    if (preview) {
        QPainter painter(&image);
        const QRect previewArea = preview->geometry();
        // The preview paints from its own corner, so the origin is moved there first. The clip is
        // set after the move and is therefore in the preview's coordinates; it keeps the frame
        // from spilling over the window's pixels already rendered around it.
        painter.translate(previewArea.topLeft() - squareArea.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), previewArea.size()));
        preview->paintShown(painter);
    }
    storeBottomUp(image, square);
}
