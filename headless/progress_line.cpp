// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/progress_line.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

// Counted from the making of the ProgressLine, so a command that ends sooner draws nothing.
constexpr auto kFirstShown = std::chrono::milliseconds(1000);
constexpr auto kRedrawn = std::chrono::milliseconds(200);

// Rounds up, so that a fraction of a second left does not read 0:00: 59.2 becomes 60 and prints
// 1:00, and 3725.2 becomes 3726 and prints 1:02:06.
std::string clockText(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

std::string progressText(int64_t done, int64_t total, double rate) {
    char text[96];
    if (total > 0) {
        std::snprintf(text, sizeof text, "%lld of %lld frames", static_cast<long long>(done),
                      static_cast<long long>(total));
    } else {
        std::snprintf(text, sizeof text, "%lld frame%s", static_cast<long long>(done),
                      done == 1 ? "" : "s");
    }
    std::string line = text;
    // Also keeps the division for the time left from a zero rate.
    if (rate <= 0) return line;
    std::snprintf(text, sizeof text, ", %.1f frames/s", rate);
    line += text;
    // More frames done than the total would make the time negative, so it is left out then. With
    // 10 of 40 done at 2 frames/s, 30 / 2 gives "0:15 left".
    if (total > 0 && done <= total) {
        line += ", " + clockText(static_cast<double>(total - done) / rate) + " left";
    }
    return line;
}

// Whether the line is shown is settled here once; when it is not, at() and clear() write nothing.
ProgressLine::ProgressLine(std::string name, int64_t total, bool quiet)
    : name_(std::move(name)), total_(total), shown_(!quiet && isatty(STDERR_FILENO)) {}

ProgressLine::~ProgressLine() {
    clear();
}

void ProgressLine::at(int64_t done) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // The redraw interval holds only while the line is visible, so the first update after clear()
    // draws at once.
    if (now - start_ < kFirstShown || (visible_ && now - drawn_ < kRedrawn)) return;
    // The rate is counted from the first frame done, so that what comes before it (silence
    // played first, a file opened) does not slow it.
    if (done > 0 && firstDone_ == 0) {
        // Calls turned away above never get here, so this can be more than 1. If the first count
        // taken is 5 and 4 seconds later 15 are done, the rate is 10 / 4 = 2.5.
        firstDone_ = done;
        firstDoneAt_ = now;
    }
    // Means nothing until firstDone_ is set; the condition below then keeps it out of the rate.
    const double seconds = std::chrono::duration<double>(now - firstDoneAt_).count();
    const double rate =
        firstDone_ > 0 && done > firstDone_ ? static_cast<double>(done - firstDone_) / seconds : 0;
    // \033[K clears what a longer line before left at the end.
    std::fprintf(stderr, "\rkora %s: %s\033[K", name_.c_str(),
                 progressText(done, total_, rate).c_str());
    std::fflush(stderr);
    drawn_ = now;
    visible_ = true;
}

void ProgressLine::clear() {
    // Keeps escape codes out of standard error when no line was drawn, and makes a repeated call
    // harmless.
    if (!visible_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    visible_ = false;
}
