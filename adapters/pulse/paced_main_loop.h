// SPDX-License-Identifier: GPL-3.0-or-later
// A PulseAudio main loop on a thread of its own, as pa_threaded_mainloop is, that can be held
// to a pace: while a stream asks for it, the loop wakes at most once a pace, and what arrives
// meanwhile (a server hands a recording over in pieces of a few milliseconds, whatever
// fragment was asked for) waits and is taken in one wake-up. Otherwise it answers at once, so
// that connecting and opening streams take no longer than the server does.
// Every call into libpulse on its api, and to the pace, is made with the lock held, from any
// thread but the loop's; callbacks run on the loop's thread with the lock held. The lock is
// free while the loop sleeps or polls.
#pragma once

#include <poll.h>
#include <pulse/mainloop.h>

#include <chrono>
#include <mutex>
#include <thread>

class PacedMainLoop {
  public:
    explicit PacedMainLoop(std::chrono::milliseconds pace);
    // Stops the thread; the loop's events must be gone by then.
    ~PacedMainLoop();
    PacedMainLoop(const PacedMainLoop&) = delete;
    PacedMainLoop& operator=(const PacedMainLoop&) = delete;

    // false when the loop could not be made.
    bool made() const { return loop_ != nullptr; }
    pa_mainloop_api* api() const { return pa_mainloop_get_api(loop_); }
    // Starts the thread: false when it cannot run.
    bool start();

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

    // With the lock held: each hold keeps the loop to its pace until released.
    void holdPace() { ++paceHolds_; }
    void releasePace() { --paceHolds_; }

  private:
    static int poll(struct pollfd* fds, unsigned long count, int timeoutMs, void* self);
    void run();

    const std::chrono::milliseconds pace_;
    pa_mainloop* loop_ = nullptr;
    std::recursive_mutex mutex_;
    std::thread thread_;
    int paceHolds_ = 0;
    std::chrono::steady_clock::time_point lastWake_{};
};
