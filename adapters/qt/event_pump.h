// SPDX-License-Identifier: GPL-3.0-or-later
// Brings the station's event queue to the GUI thread: each event posted from a sound or video
// thread wakes the Qt event loop with a queued call that takes one event and hands it to the
// handler. Nested event loops (an open message box) keep delivering.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ports/event_queue.h"

class EventPump : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const Event&)>;
    EventPump(EventQueue& queue, Handler handler);
    // Unhooks from the queue; calls already on their way are dropped.
    ~EventPump() override;

  private:
    struct Link;
    void deliverOne();

    EventQueue& queue_;
    Handler handler_;
    std::shared_ptr<Link> link_;
};
