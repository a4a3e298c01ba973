// SPDX-License-Identifier: GPL-3.0-or-later
// The input streams that leave out the first samples: their own buffer is filled first, then
// the station's buffers in the order queued; its samples reach the queue as samples of the
// wrapped stream, which the station passes over, and the station's buffers' notifications name
// the stream the station holds.
#include "headless/skipping_input.h"

#include <gtest/gtest.h>

#include "ports/event_queue.h"
#include "tests/support/event_kinds.h"
#include "tests/unit/station_fakes.h"

namespace {

using station_fakes::CallLog;
using station_fakes::RecordingBackend;
using station_fakes::RecordingStream;

struct SkippingRig {
    CallLog log;
    EventQueue events;
    RecordingBackend* recording = nullptr;
    std::unique_ptr<SoundBackend> backend;

    explicit SkippingRig(uint32_t samples) {
        auto wrapped = std::make_unique<RecordingBackend>(log);
        recording = wrapped.get();
        backend = skipInputSamples(std::move(wrapped), samples);
    }
};

TEST(SkippingInput, TheSkippedSamplesGoAheadOfTheFirstBufferQueued) {
    SkippingRig rig(240);
    std::vector<uint8_t> a(5760), b(5760);
    {
        std::unique_ptr<SoundStream> input = rig.backend->openInput(8000, rig.events);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(input->queue(a, kBufferA));
        EXPECT_TRUE(input->queue(b, kBufferB));
        EXPECT_FALSE(input->queue(a, kBufferA));
    }
    const CallLog expected = {"in.open 8000",    "in.queue ? 240",          "in.queue A 5760",
                              "in.queue B 5760", "in.queue A 5760 refused", "in.close"};
    EXPECT_EQ(rig.log, expected);
}

TEST(SkippingInput, TheStationHearsOfItsOwnBuffersAsTheWrappingStreamsAndTheSkippedAsSamples) {
    SkippingRig rig(240);
    std::vector<uint8_t> a(5760);
    std::unique_ptr<SoundStream> input = rig.backend->openInput(8000, rig.events);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->queue(a, kBufferA));
    RecordingStream* wrapped = rig.recording->lastInput;
    ASSERT_NE(wrapped, nullptr);
    ASSERT_NE(wrapped->serial(), input->serial());
    // The skipped buffer as the sound card fills it: 100 handed over live, the rest with it.
    for (size_t i = 0; i < 240; ++i) wrapped->queued.front().bytes[i] = static_cast<uint8_t>(i);
    wrapped->arrive(0, 100);
    ASSERT_TRUE(wrapped->finishOldest());  // the skipped samples
    wrapped->arrive(0, 100);
    ASSERT_TRUE(wrapped->finishOldest());  // A

    std::vector<Event> seen;
    while (auto event = rig.events.tryTake()) seen.push_back(*event);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].index(), kOpenedKind);
    EXPECT_EQ(soundNoticeOf(seen[0])->stream, input->serial());
    // Every skipped sample once, in order, under the wrapped stream's serial.
    std::vector<uint8_t> skipped;
    for (size_t i = 1; i < 3; ++i) {
        ASSERT_EQ(seen[i].index(), kSamplesKind);
        EXPECT_EQ(soundNoticeOf(seen[i])->stream, wrapped->serial());
        EXPECT_EQ(soundNoticeOf(seen[i])->buffer, kSkippedSamplesBuffer);
        const auto& samples = std::get<InputSamples>(seen[i]).samples;
        skipped.insert(skipped.end(), samples.begin(), samples.end());
    }
    ASSERT_EQ(skipped.size(), 240u);
    for (size_t i = 0; i < 240; ++i) EXPECT_EQ(skipped[i], i) << i;
    const std::pair<size_t, uint32_t> ofA[] = {{kSamplesKind, 100}, {kRecordedKind, 5760}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(seen[i + 3].index(), ofA[i].first);
        EXPECT_EQ(soundNoticeOf(seen[i + 3])->stream, input->serial());
        EXPECT_EQ(soundNoticeOf(seen[i + 3])->buffer, kBufferA);
        EXPECT_EQ(soundNoticeOf(seen[i + 3])->samples, ofA[i].second);
    }
}

TEST(SkippingInput, NothingToSkipLeavesTheBackendAsItIs) {
    CallLog log;
    auto recording = std::make_unique<RecordingBackend>(log);
    SoundBackend* plain = recording.get();
    EXPECT_EQ(skipInputSamples(std::move(recording), 0).get(), plain);
}

}  // namespace
