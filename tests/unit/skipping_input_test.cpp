// The input streams that leave out the first samples: their own buffer is filled first, then
// the station's buffers in the order queued, and it is let go when the stream closes.
#include "app/cli/skipping_input.h"

#include <gtest/gtest.h>

#include "platform/event_queue.h"
#include "tests/unit/station_fakes.h"

namespace {

using station_fakes::CallLog;
using station_fakes::RecordingBackend;

TEST(SkippingInput, TheSkippedSamplesGoAheadOfTheFirstBufferQueued) {
    CallLog log;
    AudioStreaming audio;
    auto recording = std::make_unique<RecordingBackend>(log);
    recording->audio = &audio;
    std::unique_ptr<SoundBackend> backend = skipInputSamples(std::move(recording), 240);
    EventQueue events;
    {
        std::unique_ptr<SoundStream> input = backend->openInput(WaveFormat{}, events);
        ASSERT_NE(input, nullptr);
        input->prepareHeader(audio.inputHeaderA);
        input->prepareHeader(audio.inputHeaderB);
        audio.inputHeaderA.bufferLength = 5760;
        audio.inputHeaderB.bufferLength = 5760;
        EXPECT_TRUE(input->queue(audio.inputHeaderA));
        EXPECT_TRUE(input->queue(audio.inputHeaderB));
        EXPECT_FALSE(input->queue(audio.inputHeaderA));
    }
    const CallLog expected = {
        "in.open 0/0/0",  "in.prepare ?",    "in.prepare A",    "in.prepare B",
        "in.queue ? 240", "in.queue A 5760", "in.queue B 5760", "in.queue A 5760 refused",
        "in.reset",       "in.unprepare ?",  "in.close"};
    EXPECT_EQ(log, expected);
}

TEST(SkippingInput, NothingToSkipLeavesTheBackendAsItIs) {
    CallLog log;
    auto recording = std::make_unique<RecordingBackend>(log);
    SoundBackend* plain = recording.get();
    EXPECT_EQ(skipInputSamples(std::move(recording), 0).get(), plain);
}

}  // namespace
