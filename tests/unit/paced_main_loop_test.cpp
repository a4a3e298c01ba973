// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server's main loop: held to its pace it takes many arrivals in one wake-up and
// loses none; free, it runs each callback it is given; it stops while it sleeps.
#include "adapters/pulse/paced_main_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A pipe whose reading end the loop watches: each callback takes every byte waiting.
struct WatchedPipe {
    int ends[2] = {-1, -1};
    pa_io_event* event = nullptr;
    std::atomic<int> wakeUps{0};
    std::atomic<int> bytes{0};

    WatchedPipe(PacedMainLoop& loop) {
        EXPECT_EQ(pipe(ends), 0);
        loop.lock();
        event = loop.api()->io_new(loop.api(), ends[0], PA_IO_EVENT_INPUT, &WatchedPipe::onReadable,
                                   this);
        loop.unlock();
    }
    void close(PacedMainLoop& loop) {
        loop.lock();
        loop.api()->io_free(event);
        loop.unlock();
        ::close(ends[0]);
        ::close(ends[1]);
    }
    static void onReadable(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* me) {
        auto* pipe = static_cast<WatchedPipe*>(me);
        char taken[256];
        const ssize_t n = read(fd, taken, sizeof taken);
        if (n > 0) pipe->bytes += static_cast<int>(n);
        ++pipe->wakeUps;
    }
    // Writes count bytes one at a time, gap apart, then waits until the loop has them all.
    bool trickle(int count, std::chrono::milliseconds gap) {
        const char byte = 1;
        for (int i = 0; i < count; ++i) {
            if (write(ends[1], &byte, 1) != 1) return false;
            std::this_thread::sleep_for(gap);
        }
        for (int tries = 0; tries < 500 && bytes < count; ++tries)
            std::this_thread::sleep_for(10ms);
        return bytes == count;
    }
};

TEST(PacedMainLoop, HeldToItsPaceItTakesManyArrivalsInOneWakeUp) {
    struct Case {
        const char* name;
        bool held;
    };
    for (const Case& c : {Case{"held", true}, Case{"free", false}}) {
        PacedMainLoop loop(50ms);
        ASSERT_TRUE(loop.made() && loop.start()) << c.name;
        if (c.held) {
            loop.lock();
            loop.holdPace();
            loop.unlock();
        }
        WatchedPipe pipe(loop);
        constexpr int kWrites = 100;
        ASSERT_TRUE(pipe.trickle(kWrites, 2ms)) << c.name << ": " << pipe.bytes << " bytes taken";
        if (c.held) {
            // About 200 ms of writes at a 50 ms pace: a handful of wake-ups, not one a byte.
            EXPECT_LE(pipe.wakeUps, kWrites / 4) << c.name;
        } else {
            EXPECT_GE(pipe.wakeUps, 1) << c.name;
        }
        pipe.close(loop);
    }
}

TEST(PacedMainLoop, ReleasedItRunsADeferredCallAndStopsWhileItSleeps) {
    PacedMainLoop loop(200ms);
    ASSERT_TRUE(loop.made() && loop.start());
    std::atomic<bool> ran{false};
    loop.lock();
    loop.holdPace();
    loop.releasePace();
    pa_mainloop_api_once(
        loop.api(),
        [](pa_mainloop_api*, void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); },
        &ran);
    loop.unlock();
    for (int tries = 0; tries < 500 && !ran; ++tries) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ran);

    // Held and asleep: destroying it still ends its thread.
    loop.lock();
    loop.holdPace();
    loop.unlock();
}

}  // namespace
