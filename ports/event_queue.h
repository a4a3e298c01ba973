// SPDX-License-Identifier: GPL-3.0-or-later
// A thread-safe first-in first-out queue of events: sound and video threads post, the
// station's thread takes them one at a time. An optional wake hook tells an event loop
// (the Qt one) that something is waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "ports/events.h"

class EventQueue : public EventSink {
  public:
    void post(Event event) override;
    // The oldest event, waiting up to timeout for one; nothing when none arrived in time.
    std::optional<Event> take(std::chrono::milliseconds timeout);
    std::optional<Event> tryTake();
    void setWakeHook(std::function<void()> hook);

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Event> events_;
    std::function<void()> wake_;
};
