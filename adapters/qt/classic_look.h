// SPDX-License-Identifier: GPL-3.0-or-later
// The classic three-dimensional look the station window is drawn in: the system colours and
// the sunken and raised edges that frames, read-outs, buttons and scroll bars are made of.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace classic {

inline const QColor kFace{240, 240, 240};
inline const QColor kHighlight{255, 255, 255};
inline const QColor kLight{227, 227, 227};
inline const QColor kShadow{160, 160, 160};
inline const QColor kDarkShadow{105, 105, 105};
inline const QColor kGreyFrame{128, 128, 128};
inline const QColor kWindowText{0, 0, 0};
inline const QColor kGreyText{109, 109, 109};

// One-pixel sunken edge: shadow top and left, highlight bottom and right. Returns the inside.
QRect drawSunkenEdge(QPainter& painter, const QRect& rect);
// Two-pixel sunken edge of a client edge. Returns the inside.
QRect drawClientEdge(QPainter& painter, const QRect& rect);
// Two-pixel raised edge of a button or a scroll-bar thumb, filled with the face colour.
void drawRaisedButton(QPainter& painter, const QRect& rect, bool pressed);
// A filled arrow head pointing up, down, left or right (as dx, dy), centred in rect.
void drawArrow(QPainter& painter, const QRect& rect, int dx, int dy, const QColor& colour);

}  // namespace classic
