/*
 * Turns SIGINT and SIGTERM into a flag that stays set once raised and that running code polls
 * through stopRequested.
 */
#include "app/cli/stop_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stopFlag = 0;

void raiseStopFlag(int) {
    stopFlag = 1;
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = raiseStopFlag;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() {
    return stopFlag != 0;
}
