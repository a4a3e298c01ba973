// SPDX-License-Identifier: GPL-3.0-or-later
// When the radio is keyed and released against what the real sound server has played: the
// stream's played position, polled every millisecond while the stream plays at its rate, gives
// the moment its first sample was played and the moment its last one was. Keyed before the first,
// released after the last, with at least the lead and the tail in between; the figures are printed
// and recorded.
#include <cstdio>
#include <thread>
#include <vector>

#include "adapters/pulse/pulse_backend.h"
#include "ports/event_queue.h"
#include "station/keyed_output.h"
#include "tests/integration/sound_server_fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 8000;
constexpr size_t kFrames = 5760;
// 0.3 s into the stream.
constexpr uint64_t kSteadyPosition = 2400;
// How far the reckoned moments may be off: the server's interpolated position and the clock of
// its null sink put the first sample a fraction of a millisecond either side of its true time.
constexpr double kReckoningSlackMs = 2.0;

struct TimedPtt : PushToTalk {
    explicit TimedPtt(Clock::time_point& keyed, Clock::time_point& released)
        : keyedAt(keyed), releasedAt(released) {}
    bool key(std::string&) override {
        keyedAt = Clock::now();
        return true;
    }
    bool release(std::string&) override {
        releasedAt = Clock::now();
        return true;
    }
    bool confirmKeyed(std::string&) override { return true; }
    std::string name() const override { return "timed radio"; }
    Clock::time_point& keyedAt;
    Clock::time_point& releasedAt;
};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

class PttTimingTest : public SoundServerTest {
  protected:
    // When the sample at position frame was played, from a poll at now that found the stream
    // at played: the stream plays at its rate from one to the other.
    static Clock::time_point playedAt(uint64_t frame, uint64_t played, Clock::time_point now) {
        const auto ahead = std::chrono::duration<double>(
            (static_cast<double>(played) - static_cast<double>(frame)) / kRate);
        return now - std::chrono::duration_cast<Clock::duration>(ahead);
    }

    void report(const std::string& what, double ms) {
        std::printf("%s: %.1f ms\n", what.c_str(), ms);
        RecordProperty(what, std::to_string(ms));
    }

    EventQueue events;
    PulseBackend sound{PulseSettings{}};
    Clock::time_point keyedAt{}, releasedAt{};
    RadioKeying radio{[this](std::string&) -> std::unique_ptr<PushToTalk> {
                          return std::make_unique<TimedPtt>(keyedAt, releasedAt);
                      },
                      KeyingTimes{100ms, 100ms, 600s}};
    KeyedSoundBackend keyed{sound, radio};
};

}  // namespace

// Three frames played out to their end as kora transmit sends its last one: the buffers go
// on being queued, two at a time as the station does, until the third has been played, and then
// the stream closes.
TEST_F(PttTimingTest, KeyedBeforeTheFirstSampleAndReleasedAfterTheLastHasPlayed) {
    std::vector<std::vector<uint8_t>> buffers(2, std::vector<uint8_t>(kFrames * 4, 0x40));
    auto stream = keyed.openOutput(kRate, events);
    ASSERT_TRUE(stream) << sound.lastError();
    for (SoundBufferId id = 0; id < buffers.size(); ++id) {
        ASSERT_TRUE(stream->queue(buffers[id], id));
    }
    const uint64_t total = 3 * kFrames;
    std::optional<Clock::time_point> firstPlayed, lastPlayed;
    const auto deadline = Clock::now() + 10s;
    while (!lastPlayed && Clock::now() < deadline) {
        while (auto event = events.tryTake()) {
            if (const auto* done = std::get_if<BufferPlayed>(&*event)) {
                stream->queue(buffers[done->sound.buffer], done->sound.buffer);
            }
        }
        const uint64_t played = stream->playedFrames().value_or(0);
        const auto now = Clock::now();
        // The server's timing updates come every 100 ms or so and the position is interpolated
        // between them only once it has seen the stream play: the start is reckoned back from
        // a position well past the first update.
        if (!firstPlayed && played >= kSteadyPosition) firstPlayed = playedAt(0, played, now);
        if (played >= total) lastPlayed = playedAt(total, played, now);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(firstPlayed && lastPlayed)
        << "the stream played " << stream->playedFrames().value_or(0) << " of " << total;
    stream.reset();
    ASSERT_FALSE(radio.keyed());

    const double leadMs = milliseconds(*firstPlayed - keyedAt);
    const double tailMs = milliseconds(releasedAt - *lastPlayed);
    report("keyed before the first sample was played", leadMs);
    report("released after the last sample was played", tailMs);
    EXPECT_GE(leadMs, 100.0 - kReckoningSlackMs);
    EXPECT_GE(tailMs, 100.0 - kReckoningSlackMs);
    // The frames played at the stream's rate, so the two moments are the frames' length apart.
    EXPECT_NEAR(milliseconds(*lastPlayed - *firstPlayed), 1000.0 * total / kRate, 50.0);
}

// Receive closes the output at once: what the server still held is dropped, never played, and
// the radio is released the tail after the stream stopped.
TEST_F(PttTimingTest, ClosingMidFrameReleasesTheTailAfterTheLastSamplePlayed) {
    std::vector<uint8_t> buffer(kFrames * 4, 0x40);
    auto stream = keyed.openOutput(kRate, events);
    ASSERT_TRUE(stream) << sound.lastError();
    ASSERT_TRUE(stream->queue(buffer, 0));
    const auto deadline = Clock::now() + 10s;
    while (stream->playedFrames().value_or(0) < kFrames / 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    const uint64_t playedAtClose = stream->playedFrames().value_or(0);
    ASSERT_GE(playedAtClose, kFrames / 2);
    const auto closed = Clock::now();
    stream.reset();
    const double tailMs = milliseconds(releasedAt - closed);
    report("released after the stream stopped mid-frame", tailMs);
    EXPECT_GE(tailMs, 100.0);
    EXPECT_LT(playedAtClose, kFrames);
}
