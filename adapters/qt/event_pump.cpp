// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/event_pump.h"

#include <mutex>

// Shared with the wake hook, which may run on another thread while the pump goes away.
struct EventPump::Link {
    std::mutex mutex;
    EventPump* pump = nullptr;
};

EventPump::EventPump(EventQueue& queue, Handler handler)
    : queue_(queue), handler_(std::move(handler)), link_(std::make_shared<Link>()) {
    link_->pump = this;
    queue_.setWakeHook([link = link_] {
        std::lock_guard lock(link->mutex);
        if (!link->pump) return;
        QMetaObject::invokeMethod(
            link->pump, [pump = link->pump] { pump->deliverOne(); }, Qt::QueuedConnection);
    });
    // Events posted before the hook was set have no call on their way: fetch them too.
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (auto event = queue_.tryTake()) handler_(*event);
        },
        Qt::QueuedConnection);
}

EventPump::~EventPump() {
    queue_.setWakeHook({});
    std::lock_guard lock(link_->mutex);
    link_->pump = nullptr;
}

void EventPump::deliverOne() {
    if (auto event = queue_.tryTake()) handler_(*event);
}
