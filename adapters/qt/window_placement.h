// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping a window wholly on its screen: its frame made no larger than the screen's free area
// (the screen less its panels) and moved in from any edge it crosses. The screen a window
// belongs to is the one under the middle of its frame, or the given one when no screen is.
#pragma once

#include <QRect>

class QScreen;
class QWidget;

// The frame moved and cut down to lie within free.
QRect fittedWithin(const QRect& frame, const QRect& free);

// The screen under the middle of the window's frame; fallback's when there is none.
QScreen* screenOfWindow(const QWidget& window, QScreen* fallback);

// Moves and resizes a top-level window so that its whole frame, decorations included, lies
// within its screen's free area.
void keepOnScreen(QWidget& window, QScreen* fallback);
