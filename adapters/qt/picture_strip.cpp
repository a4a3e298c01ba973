// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/picture_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 120;
constexpr int kRowBytes = kWidth * 3;
constexpr int kSpacing = 4;
constexpr int kSmallestSlot = 24;

}  // namespace

PictureStrip::PictureStrip(Save save, QWidget* parent) : QWidget(parent), save_(std::move(save)) {
    setToolTip(
        QStringLiteral("The last 12 received pictures, newest first: click one to save "
                       "it"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

void PictureStrip::add(const uint8_t* bottomUpRows) {
    Picture picture;
    picture.rows.assign(bottomUpRows, bottomUpRows + kRowBytes * kHeight);
    picture.image = QImage(kWidth, kHeight, QImage::Format_BGR888);
    for (int row = 0; row < kHeight; ++row) {
        std::memcpy(picture.image.scanLine(kHeight - 1 - row), bottomUpRows + row * kRowBytes,
                    kRowBytes);
    }
    pictures_.push_front(std::move(picture));
    if (count() > kPictures) pictures_.pop_back();
    update();
}

QSize PictureStrip::slotSize() const {
    // Twelve slots across, as high as the strip allows, each of the picture's shape.
    const int byWidth = (width() - (kPictures + 1) * kSpacing) / kPictures;
    const int byHeight = (height() - 2 * kSpacing) * kWidth / kHeight;
    const int slotWidth = std::max(kSmallestSlot, std::min(byWidth, byHeight));
    return QSize(slotWidth, slotWidth * kHeight / kWidth);
}

QRect PictureStrip::slotRect(int index) const {
    const QSize size = slotSize();
    return QRect(kSpacing + index * (size.width() + kSpacing), kSpacing, size.width(),
                 size.height());
}

QSize PictureStrip::sizeHint() const {
    return QSize(kPictures * (kWidth / 2 + kSpacing) + kSpacing, kHeight / 2 + 2 * kSpacing);
}

QSize PictureStrip::minimumSizeHint() const {
    return QSize(kPictures * (kSmallestSlot + kSpacing) + kSpacing,
                 kSmallestSlot * kHeight / kWidth + 2 * kSpacing);
}

void PictureStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int index = 0; index < kPictures; ++index) {
        const QRect slot = slotRect(index);
        if (index >= count()) {
            painter.fillRect(slot, QColor(40, 40, 40));
            continue;
        }
        painter.drawImage(slot, pictures_[index].image);
        if (pictures_[index].saved) {
            painter.setPen(QPen(QColor(0, 200, 0), 2));
            painter.drawRect(slot.adjusted(1, 1, -1, -1));
        }
    }
}

void PictureStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int index = 0; index < count(); ++index) {
        if (!slotRect(index).contains(event->position().toPoint())) continue;
        if (save_ && save_(pictures_[index].rows.data())) {
            pictures_[index].saved = true;
            update();
        }
        return;
    }
}
