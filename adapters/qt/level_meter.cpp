// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/level_meter.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Pixels kept free at the right end for the clipping mark; kSpacing is the gap between it and the
// bar.
constexpr int kClipWidth = 36;
constexpr int kSpacing = 4;
// The scale under the bar: a tick every 6 dB, numbers every 6 or 12 dB as they fit.
constexpr int kScaleHeight = 12;
constexpr int kTickDb = 6;
const QColor kBarBackground(16, 16, 24);
// Above these the bar turns yellow, then red: the headroom a clean signal should keep.
constexpr double kLoudDb = -6;
constexpr double kTooLoudDb = -1;

}  // namespace

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(
        QStringLiteral("Input level in dB of full scale: the bar is the peak now, the tick "
                       "the highest recent peak; CLIP lights when the input is cut flat"));
    QFont numbers = font();
    // The numbers are 12 - 2 = 10 pixels high to fit the strip under the bar. scaleDb() measures
    // with this font, so its size also decides how many numbers fit.
    numbers.setPixelSize(kScaleHeight - 2);
    setFont(numbers);
}

void LevelMeter::showLevel(double levelDb, double heldDb, double floorDb, bool clipMark) {
    const bool clipChanged = clipMark != clip_;
    level_ = levelDb;
    held_ = heldDb;
    floor_ = floorDb;
    clip_ = clipMark;
    // The clipping mark, with its text, is drawn again only when it goes on or off, the scale
    // only when the floor moves.
    if (clipChanged || floorDb != scaleFloor_) {
        // scaleFloor_ starts at 0, so the first call with a floor below 0 repaints the whole
        // widget. Afterwards it follows floor_ in updateScale().
        update();
    } else {
        update(barRect());
    }
}

// What is left beside the mark and above the scale: a widget of 260 by 30 has a bar of 220 by 18.
QRect LevelMeter::barRect() const {
    return QRect(0, 0, width() - kClipWidth - kSpacing, std::max(4, height() - kScaleHeight));
}

// bottom() is the last row inside the bar, 17 for a bar 18 high, so the scale starts at row 18 and
// has 30 - 17 - 1 = 12 rows.
QRect LevelMeter::scaleRect() const {
    const QRect bar = barRect();
    return QRect(bar.left(), bar.bottom() + 1, bar.width(), height() - bar.bottom() - 1);
}

std::vector<int> LevelMeter::scaleDb() const {
    const QFontMetrics metrics = fontMetrics();
    const int widest = metrics.horizontalAdvance(QStringLiteral("-48")) +
                       metrics.horizontalAdvance(QStringLiteral("  "));
    // With a floor of -48 and a bar 220 wide, 6 dB span 219 - 192 = 27 pixels. If "-48" and its
    // gap need more than that, only every 12 dB gets a number.
    const int step = xOfDb(0) - xOfDb(-kTickDb) >= widest ? kTickDb : 2 * kTickDb;
    std::vector<int> numbered;
    // Counting down from 0 and inserting at the front gives a rising list, such as -48, -36, -24,
    // -12, 0.
    for (int db = 0; db >= floor_; db -= step) numbered.insert(numbered.begin(), db);
    return numbered;
}

void LevelMeter::updateScale() {
    const double ratio = devicePixelRatioF();
    const QRect area = scaleRect();
    // The pixmap is sized in device pixels, so it stays sharp on a scaled screen: 220 by 12 at a
    // ratio of 1.5 becomes 330 by 18. Setting the ratio on it lets the drawing below go on in
    // widget pixels.
    const QSize device(static_cast<int>(std::ceil(area.width() * ratio)),
                       static_cast<int>(std::ceil(area.height() * ratio)));
    if (scale_.size() == device && scale_.devicePixelRatio() == ratio && scaleFloor_ == floor_) {
        return;
    }
    scaleFloor_ = floor_;
    scale_ = QPixmap(device);
    scale_.setDevicePixelRatio(ratio);
    scale_.fill(palette().color(backgroundRole()));
    QPainter painter(&scale_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    // The half dB lets the tick at the floor itself be drawn: with -48 the loop still takes -48
    // but not -54.
    for (double db = 0; db > floor_ - 0.5; db -= kTickDb) {
        const int x = xOfDb(db) - area.left();
        painter.drawLine(x, 0, x, 2);
    }
    const std::vector<int> numbered = scaleDb();
    for (int db : numbered) {
        // The ends are kept inside the bar's span; 0 carries the unit.
        const QString text = db == 0 ? QStringLiteral("0 dB") : QString::number(db);
        const int textWidth = metrics.horizontalAdvance(text);
        const int x = xOfDb(db) - area.left();
        // Centred on its tick, then pushed inside: in an area 220 wide, a text of 24 at x = 219
        // would start at 207 and is moved to 196.
        const int left = std::clamp(x - textWidth / 2, 0, std::max(0, area.width() - textWidth));
        painter.drawText(QRect(left, 2, textWidth + 1, area.height() - 2), Qt::AlignCenter, text);
    }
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

// Levels beyond either end are held at that end. The floor must be below 0, or the division has no
// range to work with. With -48 and a bar 220 wide, -24 gives 0.5 * 219 = 109.5, rounded to 110.
int LevelMeter::xOfDb(double db) const {
    const QRect bar = barRect();
    const double fraction = std::clamp((db - floor_) / (0 - floor_), 0.0, 1.0);
    return bar.left() + static_cast<int>(std::lround(fraction * (bar.width() - 1)));
}

QSize LevelMeter::sizeHint() const {
    return QSize(260, 18 + kScaleHeight);
}

QSize LevelMeter::minimumSizeHint() const {
    return QSize(120, 14 + kScaleHeight);
}

void LevelMeter::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect bar = barRect();
    painter.fillRect(bar, kBarBackground);
    // The bar in three zones, each drawn as far as the level reaches.
    const struct {
        double from, to;
        QColor colour;
    } zones[] = {{floor_, kLoudDb, QColor(40, 200, 60)},
                 {kLoudDb, kTooLoudDb, QColor(230, 210, 0)},
                 {kTooLoudDb, 0, QColor(230, 40, 0)}};
    for (const auto& zone : zones) {
        // The zones rise in order, so the first one not reached ends the drawing: at -3 dB green
        // is full, yellow goes from -6 to -3 and red is left out.
        if (level_ <= zone.from) break;
        const int left = xOfDb(zone.from);
        const int right = xOfDb(std::min(level_, zone.to));
        painter.fillRect(QRect(left, bar.top() + 2, right - left + 1, bar.height() - 4),
                         zone.colour);
    }
    // A mark every 6 dB, and the held peak.
    painter.setPen(QColor(90, 90, 100));
    for (double db = -kTickDb; db > floor_; db -= kTickDb)
        painter.drawLine(xOfDb(db), 0, xOfDb(db), 3);
    painter.fillRect(QRect(xOfDb(held_) - 1, bar.top(), 3, bar.height()), Qt::white);

    const QRect scale = scaleRect();
    // A new level alone asks for the bar's rectangle, so the scale and the mark below are skipped
    // then.
    if (event->rect().intersects(scale)) {
        updateScale();
        painter.drawPixmap(scale.topLeft(), scale_);
    }
    const QRect clip = clipMarkRect();
    if (!event->rect().intersects(clip)) return;
    painter.fillRect(clip, clip_ ? clipLitColour() : clipUnlitColour());
    painter.setPen(clip_ ? Qt::white : QColor(140, 90, 90));
    QFont font = painter.font();
    font.setPixelSize(std::clamp(clip.height() - 6, 8, 14));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(clip, Qt::AlignCenter, QStringLiteral("CLIP"));
}
