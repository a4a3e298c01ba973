// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/classic_look.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace classic {

namespace {

// Top and left lines in one colour, bottom and right in another, on the outermost pixels.
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
               const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    // Drawn after the top and left lines, so the top right and bottom left corner pixels take the
    // bottom right colour.
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

QRect drawSunkenEdge(QPainter& painter, const QRect& rect) {
    drawBevel(painter, rect, kShadow, kHighlight);
    return rect.adjusted(1, 1, -1, -1);
}

QRect drawClientEdge(QPainter& painter, const QRect& rect) {
    drawBevel(painter, rect, kShadow, kHighlight);
    // The second bevel sits one pixel further in, which is why the inside loses two pixels a side:
    // 20 x 20 leaves 16 x 16.
    drawBevel(painter, rect.adjusted(1, 1, -1, -1), kDarkShadow, kLight);
    return rect.adjusted(2, 2, -2, -2);
}

void drawRaisedButton(QPainter& painter, const QRect& rect, bool pressed) {
    painter.fillRect(rect, kFace);
    if (pressed) {
        // Pressed, the button has a single flat line all round and no inner bevel.
        drawBevel(painter, rect, kShadow, kShadow);
        return;
    }
    drawBevel(painter, rect, kLight, kDarkShadow);
    drawBevel(painter, rect.adjusted(1, 1, -1, -1), kHighlight, kShadow);
}

void drawArrow(QPainter& painter, const QRect& rect, int dx, int dy, const QColor& colour) {
    // A quarter of the shorter side, but at least 1 so that a tiny rect still gets a head; 16 x 16
    // gives 4.
    const int half = std::max(1, std::min(rect.width(), rect.height()) / 4);
    const QPoint c = rect.center();
    // The tip lies half a head in the pointing direction; the base spans the other axis.
    const QPoint tip = c + QPoint(dx * half / 2, dy * half / 2);
    const QPoint baseCentre = c - QPoint(dx * half / 2, dy * half / 2);
    // Swapping dx and dy turns the direction onto the other axis. Pointing up (0, -1) with half 4
    // puts the tip 2 above the centre and the base 2 below it, reaching 4 to each side.
    const QPoint across(dy * half, dx * half);
    const QPolygon head({tip, baseCentre + across, baseCentre - across});
    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPolygon(head);
    painter.restore();
}

}  // namespace classic
