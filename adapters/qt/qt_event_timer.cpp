// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/qt_event_timer.h"

#include <QTimer>

void QtEventTimer::postAfter(std::chrono::milliseconds delay, Event event) {
    // The timer belongs to this object, so it cannot fire once the object is gone.
    QTimer::singleShot(delay, this, [this, event = std::move(event)] { events_.post(event); });
}
