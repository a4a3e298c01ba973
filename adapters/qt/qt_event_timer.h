// SPDX-License-Identifier: GPL-3.0-or-later
// The window's event timer: a single-shot Qt timer on the GUI thread's event loop posts each
// event to the station's queue when its delay has passed. Events still waiting when the timer
// goes are dropped.
#pragma once

#include <QObject>

#include "ports/event_timer.h"

class QtEventTimer : public QObject, public EventTimer {
  public:
    explicit QtEventTimer(EventSink& events) : events_(events) {}
    void postAfter(std::chrono::milliseconds delay, Event event) override;

  private:
    EventSink& events_;
};
