// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback cable: what the output plays reaches the input sample for sample, mapped to
// unsigned 8 bits; the streams' notifications, refusals, closing and starvation counts.
#include "adapters/loopback/loopback_cable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "adapters/loopback/loopback_backend.h"
#include "ports/event_queue.h"
#include "tests/support/event_kinds.h"

namespace {

// A buffer and the id it is queued with.
struct Buffer {
    explicit Buffer(size_t length, SoundBufferId name = 0) : bytes(length, 0xEE), id(name) {}
    bool queueOn(SoundStream& stream) { return stream.queue(bytes, id); }
    std::vector<uint8_t> bytes;
    SoundBufferId id;
};

// Stereo frames with the given left samples and a right channel that must not be heard.
Buffer stereo(const std::vector<int16_t>& left, SoundBufferId id = 0) {
    Buffer buffer(left.size() * 4, id);
    for (size_t i = 0; i < left.size(); ++i) {
        const int16_t right = 12345;
        std::memcpy(&buffer.bytes[4 * i], &left[i], 2);
        std::memcpy(&buffer.bytes[4 * i + 2], &right, 2);
    }
    return buffer;
}

std::vector<Event> drain(EventQueue& queue) {
    std::vector<Event> events;
    while (auto event = queue.tryTake()) events.push_back(*event);
    return events;
}

// What a notification says, as one comparable value.
struct Notice {
    size_t kind;
    uint64_t stream;
    SoundBufferId buffer;
    uint32_t samples;
    bool operator==(const Notice&) const = default;
};

std::vector<Notice> noticesIn(const std::vector<Event>& events) {
    std::vector<Notice> notices;
    for (const Event& e : events) {
        notices.push_back({e.index(), soundNoticeOf(e)->stream, soundNoticeOf(e)->buffer,
                           soundNoticeOf(e)->samples});
    }
    return notices;
}

class CableTest : public ::testing::Test {
  protected:
    std::shared_ptr<LoopbackCable> cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    EventQueue events;
    std::string error;

    std::unique_ptr<SoundStream> openInput(uint32_t rate = 8000) {
        auto stream = cable->openInput(rate, events, error);
        EXPECT_TRUE(stream) << error;
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate = 8000) {
        auto stream = cable->openOutput(rate, events, error);
        EXPECT_TRUE(stream) << error;
        return stream;
    }
};

TEST_F(CableTest, PlayedLeftSamplesArriveShiftedToUnsignedBytesAfterSilence) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    Buffer recorded(16, 3);
    ASSERT_TRUE(recorded.queueOn(*input));
    input->start();
    cable->advance(4);  // nothing plays yet: silence
    drain(events);

    const std::vector<int16_t> left = {-32768, -32767, -257, -256,  -1,   0,
                                       1,      255,    256,  32767, -129, 4660};
    Buffer played = stereo(left, 4);
    ASSERT_TRUE(played.queueOn(*output));
    cable->advance(12);

    const std::vector<uint8_t> expected = {128, 128, 128, 128, 0,   0,   126, 127,
                                           127, 128, 128, 128, 129, 255, 127, 146};
    EXPECT_EQ(recorded.bytes, expected);
    const std::vector<Event> seen = drain(events);
    const std::vector<Notice> back = {
        {kPlayedKind, output->serial(), 4, 0},
        {kSamplesKind, input->serial(), 3, 16},
        {kRecordedKind, input->serial(), 3, 16},
    };
    EXPECT_EQ(noticesIn(seen), back);
    // Too few for a piece of their own, the samples are handed over as the buffer fills, all
    // of them, as the buffer holds them.
    ASSERT_EQ(seen.size(), back.size());
    EXPECT_EQ(std::get<InputSamples>(seen[1]).samples, expected);
}

TEST_F(CableTest, NotificationsNameTheStreamAndTheFinishedBuffersInOrder) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    const std::vector<Notice> opened = {{kOpenedKind, input->serial(), 0, 0},
                                        {kOpenedKind, output->serial(), 0, 0}};
    EXPECT_EQ(noticesIn(drain(events)), opened);

    Buffer inA(5, 10), inB(5, 11);
    Buffer outA = stereo({1, 2, 3}, 20), outB = stereo({4, 5, 6}, 21);
    for (Buffer* b : {&inA, &inB}) ASSERT_TRUE(b->queueOn(*input));
    for (Buffer* b : {&outA, &outB}) ASSERT_TRUE(b->queueOn(*output));
    input->start();
    cable->advance(10);

    const uint64_t in = input->serial();
    const uint64_t out = output->serial();
    const std::vector<Notice> expected = {
        {kPlayedKind, out, 20, 0},  {kPlayedKind, out, 21, 0}, {kSamplesKind, in, 10, 5},
        {kRecordedKind, in, 10, 5}, {kSamplesKind, in, 11, 5}, {kRecordedKind, in, 11, 5},
    };
    EXPECT_EQ(noticesIn(drain(events)), expected);
    EXPECT_EQ(drain(events).size(), 0u);
}

// A cable that runs in small steps hands the samples over in pieces of a fortieth of a second,
// and the end of a buffer with its buffer.
TEST_F(CableTest, RecordedSamplesAreHandedOverInPiecesOfAFortiethOfASecond) {
    auto input = openInput(8000);
    ASSERT_TRUE(input);
    drain(events);
    Buffer buffer(1100, 5);
    ASSERT_TRUE(buffer.queueOn(*input));
    input->start();
    for (int step = 0; step < 110; ++step) cable->advance(10);
    const uint64_t in = input->serial();
    const std::vector<Notice> expected = {
        {kSamplesKind, in, 5, 200},   {kSamplesKind, in, 5, 200}, {kSamplesKind, in, 5, 200},
        {kSamplesKind, in, 5, 200},   {kSamplesKind, in, 5, 200}, {kSamplesKind, in, 5, 100},
        {kRecordedKind, in, 5, 1100},
    };
    EXPECT_EQ(noticesIn(drain(events)), expected);
}

TEST_F(CableTest, QueueRefusesAnIdAlreadyQueued) {
    auto input = openInput();
    ASSERT_TRUE(input);
    Buffer first(8, 1), again(8, 1), other(8, 2);
    EXPECT_TRUE(first.queueOn(*input));
    EXPECT_FALSE(again.queueOn(*input));
    EXPECT_TRUE(other.queueOn(*input));
    // Once the buffer has come back its id is free again.
    input->start();
    cable->advance(8);
    EXPECT_TRUE(again.queueOn(*input));
}

TEST_F(CableTest, ClosingHandsNothingBackAndLeavesTheBuffersAlone) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    drain(events);
    Buffer a(10, 1), b(10, 2);
    Buffer played = stereo(std::vector<int16_t>(10, 1000), 3);
    ASSERT_TRUE(a.queueOn(*input));
    ASSERT_TRUE(b.queueOn(*input));
    ASSERT_TRUE(played.queueOn(*output));
    input->start();
    cable->advance(3);
    input.reset();
    output.reset();
    const std::vector<uint8_t> recordedSoFar = a.bytes;
    EXPECT_EQ(std::count(recordedSoFar.begin(), recordedSoFar.end(), 0xEE), 7);

    cable->advance(100);
    EXPECT_TRUE(drain(events).empty());
    EXPECT_EQ(a.bytes, recordedSoFar);
    EXPECT_EQ(b.bytes, std::vector<uint8_t>(10, 0xEE));
}

TEST_F(CableTest, EachRunOfSamplesWithoutABufferCountsAsOneLostBuffer) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    input->start();
    cable->advance(5000);  // recording with nothing queued
    EXPECT_EQ(input->starvedBuffers(), 1u);

    Buffer buffer(100);
    ASSERT_TRUE(buffer.queueOn(*input));
    cable->advance(50);
    EXPECT_EQ(input->starvedBuffers(), 1u);
    cable->advance(5000);  // the buffer fills and the cable runs dry again
    EXPECT_EQ(input->starvedBuffers(), 2u);

    // An output that never played has no gaps; one that ran dry after playing has one.
    EXPECT_EQ(output->starvedBuffers(), 0u);
    Buffer played = stereo(std::vector<int16_t>(10, 1000));
    ASSERT_TRUE(played.queueOn(*output));
    cable->advance(3000);
    EXPECT_EQ(output->starvedBuffers(), 1u);
}

TEST_F(CableTest, TheRateIsTheOpenStreamsRate) {
    auto input = openInput(11025);
    ASSERT_TRUE(input);
    EXPECT_EQ(cable->rate(), 11025u);
    EXPECT_FALSE(cable->openOutput(8000, events, error));
    EXPECT_NE(error.find("11025"), std::string::npos) << error;
    input.reset();
    auto output = openOutput(8000);
    EXPECT_TRUE(output);
    EXPECT_EQ(cable->rate(), 8000u);
}

TEST_F(CableTest, RefusesToRunAtNoRate) {
    EXPECT_FALSE(cable->openInput(0, events, error));
    EXPECT_FALSE(cable->openOutput(0, events, error));
    EXPECT_TRUE(drain(events).empty());
    EXPECT_EQ(cable->rate(), 0u);
}

TEST(LoopbackBackendTest, TwoStationsShareOneCable) {
    auto cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    LoopbackBackend sender(cable), receiver(cable);
    EventQueue senderEvents, receiverEvents;
    auto output = sender.openOutput(8000, senderEvents);
    auto input = receiver.openInput(8000, receiverEvents);
    ASSERT_TRUE(output && input);
    Buffer played = stereo({256, 512, 768});
    Buffer recorded(3);
    ASSERT_TRUE(played.queueOn(*output));
    ASSERT_TRUE(recorded.queueOn(*input));
    input->start();
    cable->advance(3);
    EXPECT_EQ(recorded.bytes, (std::vector<uint8_t>{129, 130, 131}));
    // Each station hears of its own stream and buffers only.
    EXPECT_EQ(senderEvents.tryTake()->index(), kOpenedKind);
    EXPECT_EQ(senderEvents.tryTake()->index(), kPlayedKind);
    EXPECT_FALSE(senderEvents.tryTake());
}

// The real-time clock runs samples through without losing or repeating any: a ramp played in
// two buffers arrives whole in three recorded buffers.
TEST(LoopbackRealTimeTest, TheClockCarriesEverySampleOnce) {
    LoopbackBackend backend;
    EventQueue events;
    auto input = backend.openInput(8000, events);
    auto output = backend.openOutput(8000, events);
    ASSERT_TRUE(input && output);
    std::vector<int16_t> ramp(1200);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>((i % 256) * 256 - 32768);
    Buffer first = stereo({ramp.begin(), ramp.begin() + 600});
    Buffer second = stereo({ramp.begin() + 600, ramp.end()}, 1);
    // A fourth buffer stays queued while the first three are checked, so that the clock
    // never runs without a buffer during the test.
    std::vector<Buffer> recorded;
    recorded.reserve(4);
    for (SoundBufferId id = 0; id < 4; ++id) {
        recorded.emplace_back(800, id);
        ASSERT_TRUE(recorded.back().queueOn(*input));
    }
    input->start();
    ASSERT_TRUE(first.queueOn(*output));
    ASSERT_TRUE(second.queueOn(*output));

    int filled = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (filled < 3 && std::chrono::steady_clock::now() < deadline) {
        if (auto event = events.take(std::chrono::milliseconds(100))) {
            if (event->index() == kRecordedKind) ++filled;
        }
    }
    ASSERT_EQ(filled, 3);
    std::vector<uint8_t> heard;
    for (int i = 0; i < 3; ++i) {
        heard.insert(heard.end(), recorded[i].bytes.begin(), recorded[i].bytes.end());
    }
    // The ramp starts wherever the clock was when it was queued, then runs unbroken.
    auto start = std::find(heard.begin(), heard.end(), 0);
    ASSERT_NE(start, heard.end());
    ASSERT_GE(heard.end() - start, static_cast<long>(ramp.size()));
    EXPECT_TRUE(std::all_of(heard.begin(), start, [](uint8_t s) { return s == 128; }));
    for (size_t i = 0; i < ramp.size(); ++i) {
        ASSERT_EQ(start[static_cast<long>(i)], i % 256) << "sample " << i;
    }
    EXPECT_TRUE(std::all_of(start + static_cast<long>(ramp.size()), heard.end(),
                            [](uint8_t s) { return s == 128; }));
    EXPECT_EQ(input->starvedBuffers(), 0u);
}

}  // namespace
