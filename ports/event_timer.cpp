// SPDX-License-Identifier: GPL-3.0-or-later

#include "ports/event_timer.h"

#include <algorithm>

void PolledEventTimer::postAfter(std::chrono::milliseconds delay, Event event) {
    waiting_.push_back({Clock::now() + delay, std::move(event)});
}

void PolledEventTimer::postDue(Clock::time_point now) {
    // stable: events due at the same moment go out in the order they were asked for.
    std::stable_sort(waiting_.begin(), waiting_.end(),
                     [](const Waiting& a, const Waiting& b) { return a.due < b.due; });
    auto firstWaiting = std::find_if(waiting_.begin(), waiting_.end(),
                                     [now](const Waiting& w) { return w.due > now; });
    for (auto due = waiting_.begin(); due != firstWaiting; ++due)
        events_.post(std::move(due->event));
    waiting_.erase(waiting_.begin(), firstWaiting);
}
