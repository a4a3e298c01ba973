// SPDX-License-Identifier: GPL-3.0-or-later
// Events the station asks to receive later, such as the retry after a lost stream: each one
// is posted to the station's queue once its delay has passed, never before. The window's
// timer runs on its event loop; a polling loop (the headless station) uses PolledEventTimer.
#pragma once

#include <chrono>
#include <vector>

#include "ports/events.h"

class EventTimer {
  public:
    virtual ~EventTimer() = default;
    virtual void postAfter(std::chrono::milliseconds delay, Event event) = 0;
};

// Keeps the events until the loop that owns it calls postDue; not thread-safe.
class PolledEventTimer : public EventTimer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PolledEventTimer(EventSink& events) : events_(events) {}
    void postAfter(std::chrono::milliseconds delay, Event event) override;
    // Posts, in the order they fall due, the events whose time has come by now.
    void postDue(Clock::time_point now = Clock::now());

  private:
    struct Waiting {
        Clock::time_point due;
        Event event;
    };
    EventSink& events_;
    std::vector<Waiting> waiting_;
};
