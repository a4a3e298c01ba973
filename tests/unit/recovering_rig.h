// SPDX-License-Identifier: GPL-3.0-or-later
// A station on the recording fakes with a timer that keeps the retries it is asked for, as the
// window's does; the test lets each pause pass when it chooses.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/unit/station_fakes.h"

namespace station_fakes {

class ManualTimer : public EventTimer {
  public:
    void postAfter(std::chrono::milliseconds delay, Event event) override {
        waiting.push_back({delay, std::move(event)});
    }
    struct Waiting {
        std::chrono::milliseconds delay;
        Event event;
    };
    std::vector<Waiting> waiting;
};

struct RecoveringRig : StationRig {
    ManualTimer timer;
    RecoveringRig() { station.ports.timer = &timer; }

    void lose(SoundDirection direction, const std::string& why) {
        const SoundStream* stream = direction == SoundDirection::input ? input() : output();
        deliver(soundLost(direction, stream ? stream->serial() : 0, why));
    }
    // The radio stops the transmission the output stream is playing.
    void radioStops(const std::string& why) {
        SoundLost lost{SoundNotice{SoundDirection::output, output()->serial(), 0, 0}, why};
        lost.radioStopped = true;
        deliver(lost);
        pump();
    }
    // The oldest pause the station asked for has passed.
    std::chrono::milliseconds passPause() {
        EXPECT_FALSE(timer.waiting.empty());
        if (timer.waiting.empty()) return std::chrono::milliseconds(0);
        ManualTimer::Waiting due = timer.waiting.front();
        timer.waiting.erase(timer.waiting.begin());
        deliver(due.event);
        pump();
        return due.delay;
    }
};

}  // namespace station_fakes
