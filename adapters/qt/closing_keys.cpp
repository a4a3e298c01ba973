// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/closing_keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

// Closes windows by key from one event filter on the whole application, which sees a key press
// before the widget it is meant for. A press that closes a window is swallowed; others go on to
// their widget. The station window is the parent, so the filter ends with it.
ClosingKeys::ClosingKeys(QWidget* stationWindow)
    : QObject(stationWindow), stationWindow_(stationWindow) {
    qApp->installEventFilter(this);
}

bool ClosingKeys::eventFilter(QObject* watched, QEvent* event) {
    // Qt also delivers a key press to the native window object, which is not a widget; passing
    // that over leaves the widget's own event to act on.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // A menu or a list that pops up takes its own Escape.
    if (window == stationWindow_ || window->windowType() == Qt::Popup) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool closeKey = key->matches(QKeySequence::Close);
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool escape = key->key() == Qt::Key_Escape && !(key->modifiers() & held) &&
                        !qobject_cast<QDialog*>(window);
    if (!closeKey && !escape) return false;
    window->close();
    return true;
}
