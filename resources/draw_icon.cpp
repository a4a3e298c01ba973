// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: draw_icon SIZE OUT.png draws kora's icon, SIZE x SIZE pixels: a slate tile
// holding a dark screen lit by three scan lines, and under it the tone that carries them as a
// wave. The design is laid out on a grid of 16 units with its edges on whole units, so that at
// 16, 32, 48 and 128 pixels every edge falls between pixels and stays sharp; kora.svg is the
// same design as shapes.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void draw(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2b, 0x3a, 0x4a));
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 2.5, 2.5);
    painter.setBrush(QColor(0x0c, 0x16, 0x12));
    painter.drawRect(QRectF(3, 3, 10, 7));
    painter.setBrush(QColor(0x8c, 0xf0, 0xb0));
    for (const double y : {4.0, 6.0, 8.0}) painter.drawRect(QRectF(4, y, 8, 1));
    // One and a half periods of the tone between x = 3 and 13, about y = 12.5.
    QPainterPath wave;
    for (int step = 0; step <= 40; ++step) {
        const double x = 3 + 10.0 * step / 40;
        const double y = 12.5 - 1.1 * std::sin(3 * M_PI * step / 40);
        if (step == 0) {
            wave.moveTo(x, y);
        } else {
            wave.lineTo(x, y);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(QColor(0xff, 0xb0, 0x20), 1.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: draw_icon SIZE OUT.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "draw_icon: %s is no size from 16 to 1024 pixels\n", argv[1]);
        return 2;
    }
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    // At the window's sizes the icon is drawn in its few colours alone, pixel by pixel, as a
    // small icon of the classic window is; larger ones are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, size > 32);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    painter.end();
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
