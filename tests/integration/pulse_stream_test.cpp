// SPDX-License-Identifier: GPL-3.0-or-later
// The PulseAudio streams on their own, against the real sound server: how buffers come back,
// when a stream counts as lost, and that a closed stream hands nothing back.
#include <algorithm>
#include <thread>
#include <vector>

#include "adapters/pulse/pulse_backend.h"
#include "ports/event_queue.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/event_kinds.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// One output buffer of the station: 5,760 stereo frames, far more than the server takes at once.
constexpr size_t kOutputBytes = 5760 * 4;

// One buffer and the id it is queued with.
struct Buffer {
    explicit Buffer(size_t length, SoundBufferId name = 0) : bytes(length, 0), id(name) {}
    bool queueOn(SoundStream& stream) { return stream.queue(bytes, id); }
    std::vector<uint8_t> bytes;
    SoundBufferId id;
};

class PulseStreamTest : public SoundServerTest {
  protected:
    // The events that arrive within duration, or until count of kind stopAt have.
    std::vector<Event> collect(milliseconds duration, int count = 0, size_t stopAt = kStatusKind) {
        std::vector<Event> seen;
        int stops = 0;
        const auto until = Clock::now() + duration;
        while (Clock::now() < until) {
            auto event = events.take(milliseconds(10));
            if (!event) continue;
            seen.push_back(*event);
            if (event->index() == stopAt && ++stops == count) break;
        }
        return seen;
    }
    static int countOf(const std::vector<Event>& seen, size_t kind) {
        int count = 0;
        for (const Event& event : seen) count += event.index() == kind ? 1 : 0;
        return count;
    }
    static std::string lossText(const std::vector<Event>& seen) {
        for (const Event& event : seen) {
            if (const auto* lost = std::get_if<SoundLost>(&event)) return lost->reason;
        }
        return {};
    }

    EventQueue events;
    PulseBackend sound{PulseSettings{}};
};

// The station may leave the output without a buffer for a while (it had nothing to send);
// the buffer it writes afterwards plays, and the wait is not taken for a dead device. The
// streams open 10 ms apart so that their silence checks fall all over the quarter second
// between checks, and one of them comes right after the buffers are written.
TEST_F(PulseStreamTest, PlaybackResumesAfterAPauseLongerThanTheSilenceLimit) {
    constexpr int kStreams = 25;
    std::vector<std::unique_ptr<SoundStream>> streams;
    std::vector<std::unique_ptr<Buffer>> buffers;
    for (int i = 0; i < kStreams; ++i) {
        streams.push_back(sound.openOutput(8000, events));
        ASSERT_TRUE(streams.back()) << sound.lastError();
        buffers.push_back(std::make_unique<Buffer>(kOutputBytes));
        std::this_thread::sleep_for(milliseconds(10));
    }
    for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(buffers[i]->queueOn(*streams[i]));
    auto seen = collect(milliseconds(3000), kStreams, kPlayedKind);
    ASSERT_EQ(countOf(seen, kPlayedKind), kStreams);

    std::this_thread::sleep_for(milliseconds(2500));
    for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(buffers[i]->queueOn(*streams[i]));
    seen = collect(milliseconds(3000), kStreams, kPlayedKind);
    EXPECT_EQ(lossText(seen), "");
    EXPECT_EQ(countOf(seen, kPlayedKind), kStreams);
}

// The station counts on a closed stream touching none of its buffers and reporting nothing
// once closing has returned, though buffers were still queued and being filled or played.
TEST_F(PulseStreamTest, ClosingHandsNothingBackAndLeavesTheBuffersAlone) {
    struct Case {
        const char* name;
        bool input;
    };
    for (const Case& c : {Case{"recording", true}, Case{"playback", false}}) {
        auto stream = c.input ? sound.openInput(8000, events) : sound.openOutput(8000, events);
        ASSERT_TRUE(stream) << c.name << ": " << sound.lastError();
        const size_t message = c.input ? kRecordedKind : kPlayedKind;
        Buffer a(c.input ? 8000 : kOutputBytes, 1), b(c.input ? 8000 : kOutputBytes, 2);
        std::fill(a.bytes.begin(), a.bytes.end(), 7);
        std::fill(b.bytes.begin(), b.bytes.end(), 7);
        ASSERT_TRUE(a.queueOn(*stream)) << c.name;
        ASSERT_TRUE(b.queueOn(*stream)) << c.name;
        stream->start();
        auto seen = collect(milliseconds(300));
        EXPECT_EQ(countOf(seen, message), 0) << c.name;

        stream.reset();
        const std::vector<uint8_t> aAtClose = a.bytes, bAtClose = b.bytes;
        EXPECT_TRUE(collect(milliseconds(300)).empty()) << c.name;
        EXPECT_EQ(a.bytes, aAtClose) << c.name;
        EXPECT_EQ(b.bytes, bAtClose) << c.name;
        if (c.input) {
            // It was recording into a when it closed.
            EXPECT_GT(std::count(a.bytes.begin(), a.bytes.end(), 7), 0);
            EXPECT_LT(std::count(a.bytes.begin(), a.bytes.end(), 7), 8000);
        }
    }
}

// A recorded fragment is larger than these buffers: it fills them one after the other, in the
// order queued, and the rest goes to the next buffer.
TEST_F(PulseStreamTest, RecordedFragmentsSpanTheQueuedBuffers) {
    auto stream = sound.openInput(8000, events);
    ASSERT_TRUE(stream) << sound.lastError();
    const std::vector<Event> opened = collect(milliseconds(500), 1, kOpenedKind);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().index(), kOpenedKind);
    EXPECT_EQ(soundNoticeOf(opened.back())->stream, stream->serial());
    Buffer a(37, 1), b(53, 2), c(8000, 3);
    for (Buffer* buffer : {&a, &b, &c}) {
        std::fill(buffer->bytes.begin(), buffer->bytes.end(), 7);
        ASSERT_TRUE(buffer->queueOn(*stream));
    }
    EXPECT_FALSE(a.queueOn(*stream)) << "an id already queued";
    stream->start();
    auto seen = collect(milliseconds(500), 2, kRecordedKind);
    ASSERT_EQ(countOf(seen, kRecordedKind), 2);
    // Each buffer's samples are handed over as they arrive, before the buffer comes back.
    std::vector<const BufferRecorded*> recorded;
    std::vector<std::vector<uint8_t>> arrivedBefore(1);
    for (const Event& event : seen) {
        if (const auto* arrived = std::get_if<InputSamples>(&event)) {
            EXPECT_EQ(arrived->sound.stream, stream->serial());
            EXPECT_EQ(arrived->sound.samples, arrived->samples.size());
            if (recorded.size() < 2) {
                EXPECT_EQ(arrived->sound.buffer, recorded.empty() ? a.id : b.id);
            }
            arrivedBefore.back().insert(arrivedBefore.back().end(), arrived->samples.begin(),
                                        arrived->samples.end());
        } else if (const auto* full = std::get_if<BufferRecorded>(&event)) {
            recorded.push_back(full);
            arrivedBefore.emplace_back();
        }
    }
    ASSERT_EQ(recorded.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Buffer& buffer = i == 0 ? a : b;
        EXPECT_EQ(recorded[i]->sound.stream, stream->serial());
        EXPECT_EQ(recorded[i]->sound.buffer, buffer.id);
        EXPECT_EQ(recorded[i]->sound.samples, buffer.bytes.size());
        // The cable carries silence (128) or sound, never the 7 the buffers were filled with.
        EXPECT_EQ(std::count(buffer.bytes.begin(), buffer.bytes.end(), 7), 0);
        EXPECT_EQ(arrivedBefore[i], buffer.bytes);
    }
    EXPECT_EQ(stream->starvedBuffers(), 0u);
    stream.reset();
    EXPECT_LT(std::count(c.bytes.begin(), c.bytes.end(), 7), 8000);
}

}  // namespace
