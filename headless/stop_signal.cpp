// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/stop_signal.h"

#include <atomic>
#include <csignal>

namespace {

// The signal may land on any of the process's threads (sound and video threads do not block
// it) while the event loop reads the flag: a lock-free atomic is both signal-safe and seen
// across threads, which a volatile flag is not.
std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void raiseStopFlag(int) {
    stopFlag.store(true);
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = raiseStopFlag;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal as well: dying of it would leave a keyed radio keyed.
    sigaction(SIGHUP, &action, nullptr);
}

bool stopRequested() {
    return stopFlag.load();
}
