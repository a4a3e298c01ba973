// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C as the headless commands see it: the signal may be handled on a sound thread while
// the event loop polls for it on its own thread.
#include "headless/stop_signal.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

TEST(StopSignal, ASignalHandledOnAnotherThreadReachesTheEventLoop) {
    struct sigaction previous {};
    sigaction(SIGINT, nullptr, &previous);
    catchStopSignals();

    std::atomic<bool> done{false};
    std::thread soundThread([&done] {
        pthread_kill(pthread_self(), SIGINT);
        while (!done) std::this_thread::yield();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stopRequested() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    const bool stopped = stopRequested();
    done = true;
    soundThread.join();
    sigaction(SIGINT, &previous, nullptr);
    EXPECT_TRUE(stopped);
}

}  // namespace
