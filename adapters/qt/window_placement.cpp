// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect fittedWithin(const QRect& frame, const QRect& free) {
    QRect fitted(frame.topLeft(), QSize(std::min(frame.width(), free.width()),
                                        std::min(frame.height(), free.height())));
    // QRect::right() is the last column inside, hence the + 1. With free columns 0 to 1919 and a
    // width of 400, the left edge may be at most 1520. Cutting the size first keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    fitted.moveLeft(std::clamp(fitted.left(), free.left(), free.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), free.top(), free.bottom() + 1 - fitted.height()));
    return fitted;
}

QScreen* screenOfWindow(const QWidget& window, QScreen* fallback) {
    // screenAt gives nullptr when the point lies on no screen, for example after a window was
    // dragged mostly out of view.
    QScreen* under = QGuiApplication::screenAt(window.frameGeometry().center());
    if (under) return under;
    return fallback ? fallback : window.screen();
}

void keepOnScreen(QWidget& window, QScreen* fallback) {
    const QScreen* screen = screenOfWindow(window, fallback);
    if (!screen) return;
    const QRect frame = window.frameGeometry();
    const QRect fitted = fittedWithin(frame, screen->availableGeometry());
    if (fitted == frame) return;
    // The decorations keep their size: the inside gives what the frame loses.
    const QSize decorations = frame.size() - window.size();
    // resize takes the size without decorations, while move takes the corner of the whole frame. A
    // frame of 820 x 640 around 800 x 600, cut to 820 x 600, leaves an inside of 800 x 560.
    window.resize(fitted.size() - decorations);
    window.move(fitted.topLeft());
}
