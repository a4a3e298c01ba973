// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/stream_open_watch.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "headless/exit_status.h"
#include "headless/stop_signal.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long an opening may go on after the last byte of the stream has been taken.
constexpr auto kAfterTheEnd = std::chrono::seconds(2);

// A pipe whose writer has gone and from which every byte has been read.
bool streamTakenToItsEnd() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) != 1 || !(input.revents & POLLHUP)) return false;
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

}  // namespace

StreamOpenWatch::StreamOpenWatch(std::string command)
    : command_(std::move(command)), reports_(dup(STDERR_FILENO)) {
    thread_ = std::thread([this] { watch(); });
}

StreamOpenWatch::~StreamOpenWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        over_ = true;
    }
    changed_.notify_one();
    thread_.join();
    if (reports_ >= 0) close(reports_);
}

void StreamOpenWatch::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // When the stream was first seen taken to its end; none while bytes are still to come.
    Clock::time_point ended = Clock::time_point::max();
    while (!changed_.wait_for(lock, std::chrono::milliseconds(100), [this] { return over_; })) {
        if (stopRequested()) endWith("stopped while opening standard input", kExitFailure);
        if (!streamTakenToItsEnd()) {
            ended = Clock::time_point::max();
        } else if (ended == Clock::time_point::max()) {
            ended = Clock::now();
        } else if (Clock::now() - ended > kAfterTheEnd) {
            endWith(
                "standard input: the stream ended inside a header that cannot be read to its "
                "end",
                kExitUsage);
        }
    }
}

void StreamOpenWatch::endWith(const std::string& message, int status) const {
    const std::string line = "kora " + command_ + ": " + message + "\n";
    [[maybe_unused]] const ssize_t written = write(reports_, line.data(), line.size());
    _exit(status);
}
