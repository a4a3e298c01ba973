// The PulseAudio streams on their own, against the real sound server: how buffers come back,
// when a stream counts as lost, and what reset() hands back.
#include <algorithm>
#include <thread>
#include <vector>

#include "platform/event_queue.h"
#include "platform/pulse/pulse_backend.h"
#include "tests/integration/sound_server_fixture.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// One output buffer of the station: 5,760 stereo frames, far more than the server takes at once.
constexpr size_t kOutputBytes = 5760 * 4;

WaveFormat formatOf(uint32_t rate, uint16_t channels, uint16_t bits) {
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = rate * format.blockAlign;
    format.bitsPerSample = bits;
    return format;
}

// One buffer with its header, ready to queue.
struct Buffer {
    explicit Buffer(size_t length) : bytes(length, 0) {
        header.data = bytes.data();
        header.bufferLength = static_cast<uint32_t>(length);
    }
    std::vector<uint8_t> bytes;
    WaveHeader header;
};

class PulseStreamTest : public SoundServerTest {
  protected:
    // The events that arrive within duration, or until count of kind stopAt have.
    std::vector<Event> collect(milliseconds duration, int count = 0, uint32_t stopAt = 0) {
        std::vector<Event> seen;
        int stops = 0;
        const auto until = Clock::now() + duration;
        while (Clock::now() < until) {
            auto event = events.take(milliseconds(10));
            if (!event) continue;
            seen.push_back(*event);
            if (event->message == stopAt && ++stops == count) break;
        }
        return seen;
    }
    static int countOf(const std::vector<Event>& seen, uint32_t message) {
        int count = 0;
        for (const Event& event : seen) count += event.message == message ? 1 : 0;
        return count;
    }
    static std::string lossText(const std::vector<Event>& seen) {
        for (const Event& event : seen) {
            if (event.message == WM_APP_SOUND_LOST) return event.text;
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
        streams.push_back(sound.openOutput(formatOf(8000, 2, 16), events));
        ASSERT_TRUE(streams.back()) << sound.lastError();
        buffers.push_back(std::make_unique<Buffer>(kOutputBytes));
        streams.back()->prepareHeader(buffers.back()->header);
        std::this_thread::sleep_for(milliseconds(10));
    }
    for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(streams[i]->queue(buffers[i]->header));
    auto seen = collect(milliseconds(3000), kStreams, MM_WOM_DONE);
    ASSERT_EQ(countOf(seen, MM_WOM_DONE), kStreams);

    std::this_thread::sleep_for(milliseconds(2500));
    for (int i = 0; i < kStreams; ++i) ASSERT_TRUE(streams[i]->queue(buffers[i]->header));
    seen = collect(milliseconds(3000), kStreams, MM_WOM_DONE);
    EXPECT_EQ(lossText(seen), "");
    EXPECT_EQ(countOf(seen, MM_WOM_DONE), kStreams);
}

// The station counts on reset() handing every queued buffer back before it returns, in the
// order queued, and on nothing of that stream arriving afterwards.
TEST_F(PulseStreamTest, ResetHandsBackEveryQueuedBufferBeforeItReturns) {
    struct Case {
        const char* name;
        bool input;
    };
    for (const Case& c : {Case{"recording", true}, Case{"playback", false}}) {
        auto stream = c.input ? sound.openInput(formatOf(8000, 1, 8), events)
                              : sound.openOutput(formatOf(8000, 2, 16), events);
        ASSERT_TRUE(stream) << c.name << ": " << sound.lastError();
        const uint32_t message = c.input ? MM_WIM_DATA : MM_WOM_DONE;
        Buffer a(c.input ? 8000 : kOutputBytes), b(c.input ? 8000 : kOutputBytes);
        for (Buffer* buffer : {&a, &b}) {
            stream->prepareHeader(buffer->header);
            ASSERT_TRUE(stream->queue(buffer->header)) << c.name;
        }
        stream->start();
        auto seen = collect(milliseconds(300));
        EXPECT_EQ(countOf(seen, message), 0) << c.name;

        stream->reset();
        seen.clear();
        while (auto event = events.tryTake()) seen.push_back(*event);
        ASSERT_EQ(seen.size(), 2u) << c.name;
        EXPECT_EQ(seen[0].message, message);
        EXPECT_EQ(seen[0].lParam, reinterpret_cast<intptr_t>(&a.header)) << c.name;
        EXPECT_EQ(seen[1].lParam, reinterpret_cast<intptr_t>(&b.header)) << c.name;
        EXPECT_EQ(a.header.flags & WHDR_INQUEUE, 0u) << c.name;
        EXPECT_EQ(b.header.flags & WHDR_INQUEUE, 0u) << c.name;
        if (c.input) {
            EXPECT_GT(a.header.bytesRecorded, 0u);
            EXPECT_LT(a.header.bytesRecorded, a.header.bufferLength);
            EXPECT_EQ(b.header.bytesRecorded, 0u);
        }
        EXPECT_TRUE(collect(milliseconds(300)).empty()) << c.name;
        stream.reset();
    }
}

// A recorded fragment is larger than these buffers: it fills them one after the other, in the
// order queued, and the rest goes to the next buffer.
TEST_F(PulseStreamTest, RecordedFragmentsSpanTheQueuedBuffers) {
    auto stream = sound.openInput(formatOf(8000, 1, 8), events);
    ASSERT_TRUE(stream) << sound.lastError();
    ASSERT_EQ(collect(milliseconds(500), 1, MM_WIM_OPEN).back().message, MM_WIM_OPEN);
    Buffer a(37), b(53), c(8000);
    for (Buffer* buffer : {&a, &b, &c}) {
        std::fill(buffer->bytes.begin(), buffer->bytes.end(), 7);
        stream->prepareHeader(buffer->header);
        ASSERT_TRUE(stream->queue(buffer->header));
    }
    stream->start();
    auto seen = collect(milliseconds(500), 2, MM_WIM_DATA);
    ASSERT_EQ(countOf(seen, MM_WIM_DATA), 2);
    EXPECT_EQ(seen[0].lParam, reinterpret_cast<intptr_t>(&a.header));
    EXPECT_EQ(seen[1].lParam, reinterpret_cast<intptr_t>(&b.header));
    for (Buffer* buffer : {&a, &b}) {
        EXPECT_EQ(buffer->header.bytesRecorded, buffer->header.bufferLength);
        // The cable carries silence (128) or sound, never the 7 the buffers were filled with.
        EXPECT_EQ(std::count(buffer->bytes.begin(), buffer->bytes.end(), 7), 0);
    }
    EXPECT_EQ(stream->starvedBuffers(), 0u);
    stream->reset();
    while (events.tryTake()) {
    }
    EXPECT_GT(c.header.bytesRecorded, 0u);
}

}  // namespace
