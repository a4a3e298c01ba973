// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/on_air_strip.h"

#include <QPainter>
#include <algorithm>

namespace {

// Paints the station's transmit state as a lamp, a level meter and a line of text. show() reduces
// a StationView to four stored values and asks for a repaint only when one of them differs;
// paintEvent draws from those values alone, in proportions taken from the widget's height. The
// meter's floor must stay below 0, since the scale divides by its negative.
constexpr double kMeterFloorDb = -40;

QString timeLeftText(const StationView& view) {
    if (!view.onAir) return {};
    if (view.transmitSecondsLeft < 0) return QStringLiteral("no radio keyed");
    const int seconds = view.transmitSecondsLeft;
    // 598 seconds give "9:58 left" and 65 give "1:05 left", the seconds filled to two digits.
    return QStringLiteral("%1:%2 left").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

OnAirStrip::OnAirStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onAir"));
}

void OnAirStrip::show(const StationView& view) {
    // Off air the level is held at the silent one, so a changing output level neither moves the
    // meter nor causes repaints.
    const double level = view.onAir ? view.outputLevelDb : kSilentLevelDb;
    const QString text = timeLeftText(view);
    if (onAir_ == view.onAir && identifying_ == view.identifying && levelDb_ == level &&
        timeText_ == text) {
        return;
    }
    onAir_ = view.onAir;
    identifying_ = view.identifying;
    levelDb_ = level;
    timeText_ = text;
    setToolTip(onAir_ ? QStringLiteral("On air, output %1 dBFS").arg(levelDb_, 0, 'f', 1)
                      : QStringLiteral("Off air"));
    update();
}

void OnAirStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int h = height();
    // The lamp.
    const QRectF lamp(1, 1, h * 1.6, h - 2);
    const QColor lit = identifying_ ? QColor(255, 170, 0) : QColor(230, 20, 20);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(onAir_ ? lit : QColor(70, 40, 40));
    painter.drawRoundedRect(lamp, 3, 3);
    QFont font = painter.font();
    font.setBold(true);
    // Kept to at least 8, as a pixel size must be above 0 even in a very low strip.
    font.setPixelSize(std::max(8, h - 8));
    painter.setFont(font);
    painter.setPen(onAir_ ? Qt::white : QColor(130, 110, 110));
    painter.drawText(lamp, Qt::AlignCenter,
                     identifying_ ? QStringLiteral("ID") : QStringLiteral("TX"));

    // The meter across the top half, its scale marked every 10 dB; the time left below it.
    const QRectF meter(lamp.right() + 4, 1, width() - lamp.right() - 6, h / 2.0 - 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(meter);
    // -40 to 0 dB become 0 to 1: -10 dB gives (-10 + 40) / 40 = 0.75. Levels outside that range
    // are clamped, so the bar stays within its trough.
    const double fraction = std::clamp((levelDb_ - kMeterFloorDb) / -kMeterFloorDb, 0.0, 1.0);
    painter.setBrush(levelDb_ > -3 ? QColor(230, 40, 20) : QColor(40, 200, 60));
    painter.drawRect(QRectF(meter.left(), meter.top(), meter.width() * fraction, meter.height()));
    painter.setPen(QColor(0, 0, 160));
    // The loop starts at the meter's floor, written out here as a number: a change of
    // kMeterFloorDb needs one here too. The mark for -20 dB falls at half the width.
    for (int db = -40; db <= 0; db += 10) {
        const double x = meter.left() + meter.width() * (db - kMeterFloorDb) / -kMeterFloorDb;
        painter.drawLine(QPointF(x, meter.bottom()), QPointF(x, meter.bottom() + 2));
    }
    font.setBold(false);
    font.setPixelSize(std::max(7, h / 2 - 1));
    painter.setFont(font);
    painter.drawText(QRectF(meter.left(), h / 2.0, meter.width(), h / 2.0),
                     Qt::AlignLeft | Qt::AlignVCenter, timeText_);
}
