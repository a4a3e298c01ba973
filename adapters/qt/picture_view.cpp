// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tx/tx_picture.h"

namespace {

// Keeps a received and a sent picture as 32-bit images and paints them side by side, centred on
// black. The two pixel setters write an image, drop its scaled copy and ask for a repaint;
// paintEvent() rebuilds a copy when its size or pixel ratio no longer fits. All placing starts
// from contentSize() and scale(), which deviceRect() turns into rectangles in device pixels.
// touchedBy() and coveredBy() bring those back to widget pixels, rounding outwards and inwards.
constexpr int kRxWidth = 96;
constexpr int kRxHeight = 120;
// Between the two pictures, in picture pixels.
constexpr int kGap = 4;

// Each picture pixel as a square of factor device pixels, as a fast scaling makes it.
QImage enlarged(const QImage& image, int factor) {
    // Rows are read as QRgb, so the source must be a 32-bit image.
    QImage out(image.width() * factor, image.height() * factor, QImage::Format_RGB32);
    const size_t rowBytes = static_cast<size_t>(out.width()) * sizeof(QRgb);
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(out.scanLine(y * factor));
        // Only the first device row of a picture row is filled pixel by pixel; the rest are copies
        // of it. With factor 3, pixel 2 fills columns 6 to 8, and two copies follow.
        for (int x = 0; x < image.width(); ++x) std::fill_n(first + x * factor, factor, source[x]);
        for (int copy = 1; copy < factor; ++copy) {
            std::memcpy(out.scanLine(y * factor + copy), first, rowBytes);
        }
    }
    return out;
}

QImage scaledFor(const QImage& image, const QRect& target, int wholeFactor) {
    // The block copy works only when the target is an exact multiple of the picture; any other
    // size goes through Qt's scaling.
    if (wholeFactor > 0 && image.size() * wholeFactor == target.size()) {
        return enlarged(image, wholeFactor);
    }
    return image.scaled(target.size(), Qt::IgnoreAspectRatio,
                        wholeFactor > 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// The widget pixels a device rectangle covers at least partly.
QRect touchedBy(const QRect& device, double ratio) {
    // toAlignedRect() rounds outwards: at ratio 1.5, device columns 100 to 299 become widget
    // columns 66 to 199, the first only partly covered.
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                  device.height() / ratio)
        .toAlignedRect();
}

// The widget pixels a device rectangle covers whole.
QRect coveredBy(const QRect& device, double ratio) {
    // Rounds inwards, so a partly covered edge pixel is left out: at ratio 1.5, device columns 100
    // to 299 give widget columns 67 to 199.
    const QPoint topLeft(static_cast<int>(std::ceil(device.x() / ratio)),
                         static_cast<int>(std::ceil(device.y() / ratio)));
    const QPoint end(static_cast<int>(std::floor((device.x() + device.width()) / ratio)),
                     static_cast<int>(std::floor((device.y() + device.height()) / ratio)));
    // This QRect constructor takes the last pixel inside, while end is one past it.
    return QRect(topLeft, end - QPoint(1, 1));
}

}  // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent),
      rx_(kRxWidth, kRxHeight, QImage::Format_RGB32),
      tx_(kTxColumns, kTxRows, QImage::Format_RGB32) {
    // A QImage made from a size holds uninitialised pixels until it is filled.
    rx_.fill(Qt::black);
    tx_.fill(Qt::black);
    // Qt no longer clears the background, so paintEvent() must cover every pixel of the region it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setRxRows(const uint8_t* bottomUpRows) {
    for (int row = 0; row < kRxHeight; ++row) {
        const uint8_t* pixel = bottomUpRows + row * kRxWidth * 3;
        auto* line = reinterpret_cast<QRgb*>(rx_.scanLine(kRxHeight - 1 - row));
        for (int x = 0; x < kRxWidth; ++x, pixel += 3) line[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
    // An empty copy never matches the target's size, which makes the next paint scale the new
    // picture.
    rxScaled_ = QImage();
    update(touchedBy(rxRect(), devicePixelRatioF()));
}

void PictureView::setTxGrey(const int16_t* grey, int columns, int rows) {
    const bool reshaped = columns != tx_.width() || rows != tx_.height();
    if (reshaped) tx_ = QImage(columns, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tx_.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            // Levels outside a byte are cut to its ends: -20 becomes 0 and 300 becomes 255.
            const int level = std::clamp<int>(grey[y * columns + x], 0, 255);
            line[x] = qRgb(level, level, level);
        }
    }
    txScaled_ = QImage();
    // A hidden picture is still stored, so it is current when it is shown again.
    if (!showTx_) return;
    // Another shape moves both pictures.
    if (reshaped) {
        update();
    } else {
        update(touchedBy(txRect(), devicePixelRatioF()));
    }
}

void PictureView::setSmooth(bool smooth) {
    smooth_ = smooth;
    // Both copies must go: when the fit is exactly a whole number, the target has the same size in
    // both modes and paintEvent() would keep the old scaling.
    rxScaled_ = QImage();
    txScaled_ = QImage();
    update();
}

void PictureView::setShowTx(bool show) {
    showTx_ = show;
    update();
}

QSize PictureView::contentSize() const {
    const int width = showTx_ ? kRxWidth + kGap + tx_.width() : kRxWidth;
    return QSize(width, std::max(kRxHeight, showTx_ ? tx_.height() : 0));
}

double PictureView::scale() const {
    const double ratio = devicePixelRatioF();
    const QSize content = contentSize();
    // The tighter direction decides. A 400 by 300 widget at ratio 1 showing only the 96 by 120
    // picture gets min(4.17, 2.5) = 2.5, or 2 when not smooth.
    const double fit =
        std::min(width() * ratio / content.width(), height() * ratio / content.height());
    // Keeps the factor above zero even when the widget has no size.
    if (smooth_) return std::max(fit, 0.01);
    // Never below 1: in a smaller widget the pictures are cropped, not shrunk.
    return std::max(1.0, std::floor(fit));
}

int PictureView::wholeScale() const {
    return smooth_ ? 0 : static_cast<int>(scale());
}

QRect PictureView::deviceRect(int pictureX, int pictureWidth) const {
    const double ratio = devicePixelRatioF();
    const double factor = scale();
    const QSize content = contentSize();
    // Half the space left over goes before the content. With 400 device pixels, a content width of
    // 96 and factor 2, left is (400 - 192) / 2 = 104.
    const int left = static_cast<int>(
        std::lround((width() * ratio - content.width() * factor) / 2 + pictureX * factor));
    const int top =
        static_cast<int>(std::lround((height() * ratio - content.height() * factor) / 2));
    return QRect(left, top, static_cast<int>(std::lround(pictureWidth * factor)),
                 static_cast<int>(std::lround(kRxHeight * factor)));
}

QRect PictureView::rxRect() const {
    return deviceRect(0, kRxWidth);
}

QRect PictureView::txRect() const {
    return showTx_ ? deviceRect(kRxWidth + kGap, tx_.width()) : QRect();
}

QSize PictureView::sizeHint() const {
    const QSize content = contentSize();
    return content * 3;
}

QSize PictureView::minimumSizeHint() const {
    return contentSize();
}

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const QRect rxPlace = rxRect();
    const QRect txPlace = txRect();
    // Black around the pictures, then the pictures over any pixel both touch.
    QRegion around = event->region() - coveredBy(rxPlace, ratio);
    if (showTx_) around -= coveredBy(txPlace, ratio);
    for (const QRect& part : around) painter.fillRect(part, Qt::black);
    // The pictures are scaled to device pixels once each time they change and drawn one to one,
    // so that no further scaling by the painter blurs them.
    const auto draw = [&](const QImage& image, QImage& scaled, const QRect& target) {
        if (!event->region().intersects(touchedBy(target, ratio))) return;
        // Catches a resize, a move to a screen with another ratio, and a copy emptied by a setter.
        if (scaled.size() != target.size() || scaled.devicePixelRatio() != ratio) {
            scaled = scaledFor(image, target, wholeScale());
            scaled.setDevicePixelRatio(ratio);
        }
        // The painter works in widget pixels, so the position is divided by the ratio; the copy
        // carries the same ratio and lands one image pixel on one device pixel.
        painter.drawImage(QPointF(target.x() / ratio, target.y() / ratio), scaled);
    };
    draw(rx_, rxScaled_, rxPlace);
    if (showTx_) draw(tx_, txScaled_, txPlace);
}
