// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/paced_main_loop.h"

#include <pthread.h>

#include <algorithm>

PacedMainLoop::PacedMainLoop(std::chrono::milliseconds pace)
    : pace_(pace), loop_(pa_mainloop_new()) {
    if (loop_) pa_mainloop_set_poll_func(loop_, &PacedMainLoop::poll, this);
}

PacedMainLoop::~PacedMainLoop() {
    if (thread_.joinable()) {
        {
            std::lock_guard guard(mutex_);
            pa_mainloop_quit(loop_, 0);
        }
        pa_mainloop_wakeup(loop_);
        thread_.join();
    }
    if (loop_) pa_mainloop_free(loop_);
}

bool PacedMainLoop::start() {
    if (!loop_) return false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void PacedMainLoop::run() {
    pthread_setname_np(pthread_self(), "pulse-loop");
    std::lock_guard guard(mutex_);
    pa_mainloop_run(loop_, nullptr);
}

// Runs on the loop's thread with the lock held, and gives it up while it waits. A wake-up
// sooner than a pace after the last one first sleeps out the rest of the pace; a timer due
// meanwhile is served late by at most that much.
int PacedMainLoop::poll(struct pollfd* fds, unsigned long count, int timeoutMs, void* self) {
    using namespace std::chrono;
    auto* me = static_cast<PacedMainLoop*>(self);
    const bool paced = me->paceHolds_ > 0;
    me->mutex_.unlock();
    const auto now = steady_clock::now();
    const auto earliest = me->lastWake_ + me->pace_;
    if (paced && timeoutMs != 0 && now < earliest) {
        std::this_thread::sleep_until(earliest);
        if (timeoutMs > 0) {
            const auto slept = duration_cast<milliseconds>(steady_clock::now() - now).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, timeoutMs - slept));
        }
    }
    const int ready = ::poll(fds, count, timeoutMs);
    if (timeoutMs != 0) me->lastWake_ = steady_clock::now();
    me->mutex_.lock();
    return ready;
}
