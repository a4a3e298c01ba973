// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/level_meter.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kClipWidth = 36;
constexpr int kSpacing = 4;
// Above these the bar turns yellow, then red: the headroom a clean signal should keep.
constexpr double kLoudDb = -6;
constexpr double kTooLoudDb = -1;

}  // namespace

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(
        QStringLiteral("Input level: the bar is the peak now, the tick the highest "
                       "recent peak; CLIP lights when the input is cut flat"));
}

void LevelMeter::showLevel(double levelDb, double heldDb, double floorDb, bool clipMark) {
    const bool clipChanged = clipMark != clip_;
    level_ = levelDb;
    held_ = heldDb;
    floor_ = floorDb;
    clip_ = clipMark;
    // The clipping mark, with its text, is drawn again only when it goes on or off.
    if (clipChanged) {
        update();
    } else {
        update(barRect());
    }
}

QRect LevelMeter::barRect() const {
    return QRect(0, 0, width() - kClipWidth - kSpacing, height());
}

QRect LevelMeter::clipMarkRect() const {
    return QRect(width() - kClipWidth, 0, kClipWidth, height());
}

QColor LevelMeter::clipLitColour() {
    return QColor(230, 0, 0);
}

QColor LevelMeter::clipUnlitColour() {
    return QColor(70, 20, 20);
}

int LevelMeter::xOfDb(double db) const {
    const QRect bar = barRect();
    const double fraction = std::clamp((db - floor_) / (0 - floor_), 0.0, 1.0);
    return bar.left() + static_cast<int>(std::lround(fraction * (bar.width() - 1)));
}

QSize LevelMeter::sizeHint() const {
    return QSize(260, 18);
}

QSize LevelMeter::minimumSizeHint() const {
    return QSize(120, 14);
}

void LevelMeter::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect bar = barRect();
    painter.fillRect(bar, QColor(16, 16, 24));
    // The bar in three zones, each drawn as far as the level reaches.
    const struct {
        double from, to;
        QColor colour;
    } zones[] = {{floor_, kLoudDb, QColor(40, 200, 60)},
                 {kLoudDb, kTooLoudDb, QColor(230, 210, 0)},
                 {kTooLoudDb, 0, QColor(230, 40, 0)}};
    for (const auto& zone : zones) {
        if (level_ <= zone.from) break;
        const int left = xOfDb(zone.from);
        const int right = xOfDb(std::min(level_, zone.to));
        painter.fillRect(QRect(left, bar.top() + 2, right - left + 1, bar.height() - 4),
                         zone.colour);
    }
    // A mark every 6 dB, and the held peak.
    painter.setPen(QColor(90, 90, 100));
    for (double db = -6; db > floor_; db -= 6) painter.drawLine(xOfDb(db), 0, xOfDb(db), 3);
    painter.fillRect(QRect(xOfDb(held_) - 1, bar.top(), 3, bar.height()), Qt::white);

    const QRect clip = clipMarkRect();
    if (!event->rect().intersects(clip)) return;
    painter.fillRect(clip, clip_ ? clipLitColour() : clipUnlitColour());
    painter.setPen(clip_ ? Qt::white : QColor(140, 90, 90));
    QFont font = painter.font();
    font.setPixelSize(std::max(8, clip.height() - 6));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(clip, Qt::AlignCenter, QStringLiteral("CLIP"));
}
