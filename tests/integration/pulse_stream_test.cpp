// The PulseAudio streams on their own, against the real sound server.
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

}  // namespace
