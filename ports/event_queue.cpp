// SPDX-License-Identifier: GPL-3.0-or-later

#include "ports/event_queue.h"

void EventQueue::post(Event event) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // Copied under the lock but called after its release, so the hook may use the queue
        // itself.
        wake = wake_;
    }
    arrived_.notify_one();
    if (wake) wake();
}

std::optional<Event> EventQueue::take(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so a timeout of zero still takes an event already
    // there, and a spurious wake-up does not end the wait.
    if (!arrived_.wait_for(lock, timeout, [this] { return !events_.empty(); })) return {};
    Event event = std::move(events_.front());
    events_.pop_front();
    return event;
}

std::optional<Event> EventQueue::tryTake() {
    return take(std::chrono::milliseconds(0));
}

void EventQueue::setWakeHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(hook);
}
