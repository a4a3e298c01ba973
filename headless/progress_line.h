// SPDX-License-Identifier: GPL-3.0-or-later
// A line on the terminal that tells how far a long command has come: the frames done, their
// rate and, when the total is known, the time left. It appears once the command has run about
// a second, only when standard error is a terminal and --quiet is not given, and is rewritten
// in place a few times a second. clear() takes it off before anything else is printed (the
// next update draws it again); it is cleared when it goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressLine {
  public:
    // name: the command, as its messages name it; total: the frames it will take, 0 when not
    // known.
    ProgressLine(std::string name, int64_t total, bool quiet);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void at(int64_t done);
    void clear();

  private:
    using Clock = std::chrono::steady_clock;

    std::string name_;
    int64_t total_;
    bool shown_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawn_{};
    int64_t firstDone_ = 0;
    Clock::time_point firstDoneAt_{};
    bool visible_ = false;
};

// The text of the line: "12 of 40 frames, 1.4 frames/s, 0:20 left", or "12 frames, 1.4
// frames/s" when the total is not known (0); the rate and time left only with a rate above 0.
std::string progressText(int64_t done, int64_t total, double rate);
