#include "adapters/qt/picture_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tx/tx_picture.h"

namespace {

constexpr int kRxWidth = 96;
constexpr int kRxHeight = 120;
// Between the two pictures, in picture pixels.
constexpr int kGap = 4;

QImage scaledFor(const QImage& image, const QRect& target, bool smooth) {
    return image.scaled(target.size(), Qt::IgnoreAspectRatio,
                        smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

}  // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent),
      rx_(kRxWidth, kRxHeight, QImage::Format_BGR888),
      tx_(kTxColumns, kTxRows, QImage::Format_Grayscale8) {
    rx_.fill(Qt::black);
    tx_.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setRxRows(const uint8_t* bottomUpRows) {
    const int rowBytes = kRxWidth * 3;
    for (int row = 0; row < kRxHeight; ++row) {
        std::memcpy(rx_.scanLine(kRxHeight - 1 - row), bottomUpRows + row * rowBytes, rowBytes);
    }
    update();
}

void PictureView::setTxGrey(const int16_t* grey, int columns, int rows) {
    if (columns != tx_.width() || rows != tx_.height()) {
        tx_ = QImage(columns, rows, QImage::Format_Grayscale8);
    }
    for (int y = 0; y < rows; ++y) {
        uchar* line = tx_.scanLine(y);
        for (int x = 0; x < columns; ++x) {
            line[x] = static_cast<uchar>(std::clamp<int>(grey[y * columns + x], 0, 255));
        }
    }
    if (showTx_) update();
}

void PictureView::setSmooth(bool smooth) {
    smooth_ = smooth;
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
    const double fit =
        std::min(width() * ratio / content.width(), height() * ratio / content.height());
    if (smooth_) return std::max(fit, 0.01);
    return std::max(1.0, std::floor(fit));
}

int PictureView::wholeScale() const {
    return smooth_ ? 0 : static_cast<int>(scale());
}

QRect PictureView::deviceRect(int pictureX, int pictureWidth) const {
    const double ratio = devicePixelRatioF();
    const double factor = scale();
    const QSize content = contentSize();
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

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const double ratio = devicePixelRatioF();
    // The pictures are scaled here to device pixels and drawn one to one, so that no further
    // scaling by the painter blurs them.
    const auto draw = [&](const QImage& image, const QRect& target) {
        QImage scaled = scaledFor(image, target, smooth_);
        scaled.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(target.x() / ratio, target.y() / ratio), scaled);
    };
    draw(rx_, rxRect());
    if (showTx_) draw(tx_, txRect());
}
