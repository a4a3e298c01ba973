// The loopback cable: what the output plays reaches the input sample for sample, mapped to
// unsigned 8 bits; the streams' notifications, refusals, resets and starvation counts.
#include "platform/loopback/loopback_cable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/event_queue.h"
#include "platform/loopback/loopback_backend.h"

namespace {

WaveFormat inputFormat(uint32_t rate) {
    return {WAVE_FORMAT_PCM, 1, rate, rate, 1, 8, 0};
}
WaveFormat outputFormat(uint32_t rate) {
    return {WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
}

// A buffer and its header.
struct Buffer {
    explicit Buffer(size_t length) : bytes(length, 0xEE) {
        header.data = bytes.data();
        header.bufferLength = static_cast<uint32_t>(length);
    }
    std::vector<uint8_t> bytes;
    WaveHeader header;
};

// Stereo frames with the given left samples and a right channel that must not be heard.
Buffer stereo(const std::vector<int16_t>& left) {
    Buffer buffer(left.size() * 4);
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

intptr_t addressOf(WaveHeader& header) {
    return reinterpret_cast<intptr_t>(&header);
}

class CableTest : public ::testing::Test {
  protected:
    std::shared_ptr<LoopbackCable> cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    EventQueue events;
    std::string error;

    std::unique_ptr<SoundStream> openInput(uint32_t rate = 8000) {
        auto stream = cable->openInput(inputFormat(rate), events, error);
        EXPECT_TRUE(stream) << error;
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate = 8000) {
        auto stream = cable->openOutput(outputFormat(rate), events, error);
        EXPECT_TRUE(stream) << error;
        return stream;
    }
};

TEST_F(CableTest, PlayedLeftSamplesArriveShiftedToUnsignedBytesAfterSilence) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    Buffer recorded(16);
    input->prepareHeader(recorded.header);
    ASSERT_TRUE(input->queue(recorded.header));
    input->start();
    cable->advance(4);  // nothing plays yet: silence

    const std::vector<int16_t> left = {-32768, -32767, -257, -256,  -1,   0,
                                       1,      255,    256,  32767, -129, 4660};
    Buffer played = stereo(left);
    output->prepareHeader(played.header);
    ASSERT_TRUE(output->queue(played.header));
    cable->advance(12);

    const std::vector<uint8_t> expected = {128, 128, 128, 128, 0,   0,   126, 127,
                                           127, 128, 128, 128, 129, 255, 127, 146};
    EXPECT_EQ(recorded.bytes, expected);
    EXPECT_EQ(recorded.header.bytesRecorded, 16u);
    EXPECT_EQ(recorded.header.flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
}

TEST_F(CableTest, NotificationsCarryTheFinishedHeadersInOrder) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    std::vector<Event> opened = drain(events);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].message, MM_WIM_OPEN);

    Buffer inA(5), inB(5);
    Buffer outA = stereo({1, 2, 3}), outB = stereo({4, 5, 6});
    for (Buffer* b : {&inA, &inB}) {
        input->prepareHeader(b->header);
        ASSERT_TRUE(input->queue(b->header));
    }
    for (Buffer* b : {&outA, &outB}) {
        output->prepareHeader(b->header);
        ASSERT_TRUE(output->queue(b->header));
    }
    input->start();
    cable->advance(10);

    std::vector<std::pair<uint32_t, intptr_t>> seen;
    for (const Event& e : drain(events)) seen.emplace_back(e.message, e.lParam);
    std::vector<std::pair<uint32_t, intptr_t>> expected = {
        {MM_WOM_DONE, addressOf(outA.header)},
        {MM_WOM_DONE, addressOf(outB.header)},
        {MM_WIM_DATA, addressOf(inA.header)},
        {MM_WIM_DATA, addressOf(inB.header)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(CableTest, QueueRefusesUnpreparedAndQueuedHeaders) {
    auto input = openInput();
    ASSERT_TRUE(input);
    Buffer buffer(8);
    EXPECT_FALSE(input->queue(buffer.header));
    input->prepareHeader(buffer.header);
    EXPECT_TRUE(input->queue(buffer.header));
    EXPECT_FALSE(input->queue(buffer.header));
    // A queued header stays prepared when asked to unprepare, so it can come back whole.
    input->unprepareHeader(buffer.header);
    EXPECT_TRUE(buffer.header.flags & WHDR_PREPARED);
}

TEST_F(CableTest, ResetHandsBackEveryQueuedBufferWithWhatWasRecorded) {
    auto input = openInput();
    ASSERT_TRUE(input);
    drain(events);
    Buffer a(10), b(10);
    for (Buffer* buffer : {&a, &b}) {
        input->prepareHeader(buffer->header);
        ASSERT_TRUE(input->queue(buffer->header));
    }
    input->start();
    cable->advance(3);
    input->reset();

    std::vector<Event> back = drain(events);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].message, MM_WIM_DATA);
    EXPECT_EQ(back[0].lParam, addressOf(a.header));
    EXPECT_EQ(back[1].lParam, addressOf(b.header));
    EXPECT_EQ(a.header.bytesRecorded, 3u);
    EXPECT_EQ(b.header.bytesRecorded, 0u);
    EXPECT_FALSE(a.header.flags & WHDR_INQUEUE);
    // Reset stops recording: samples now run past without a buffer and are not lost ones.
    cable->advance(100);
    EXPECT_EQ(input->starvedBuffers(), 0u);
}

TEST_F(CableTest, EachRunOfSamplesWithoutABufferCountsAsOneLostBuffer) {
    auto input = openInput();
    auto output = openOutput();
    ASSERT_TRUE(input && output);
    input->start();
    cable->advance(5000);  // recording with nothing queued
    EXPECT_EQ(input->starvedBuffers(), 1u);

    Buffer buffer(100);
    input->prepareHeader(buffer.header);
    ASSERT_TRUE(input->queue(buffer.header));
    cable->advance(50);
    EXPECT_EQ(input->starvedBuffers(), 1u);
    cable->advance(5000);  // the buffer fills and the cable runs dry again
    EXPECT_EQ(input->starvedBuffers(), 2u);

    // An output that never played has no gaps; one that ran dry after playing has one.
    EXPECT_EQ(output->starvedBuffers(), 0u);
    Buffer played = stereo(std::vector<int16_t>(10, 1000));
    output->prepareHeader(played.header);
    ASSERT_TRUE(output->queue(played.header));
    cable->advance(3000);
    EXPECT_EQ(output->starvedBuffers(), 1u);
}

TEST_F(CableTest, TheRateIsTheOpenStreamsRate) {
    auto input = openInput(11025);
    ASSERT_TRUE(input);
    EXPECT_EQ(cable->rate(), 11025u);
    EXPECT_FALSE(cable->openOutput(outputFormat(8000), events, error));
    EXPECT_NE(error.find("11025"), std::string::npos) << error;
    input.reset();
    auto output = openOutput(8000);
    EXPECT_TRUE(output);
    EXPECT_EQ(cable->rate(), 8000u);
}

TEST_F(CableTest, RefusesFormatsOtherThanTheStationsOwn) {
    EXPECT_FALSE(cable->openInput(outputFormat(8000), events, error));
    EXPECT_FALSE(cable->openOutput(inputFormat(8000), events, error));
}

TEST(LoopbackBackendTest, TwoStationsShareOneCable) {
    auto cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    LoopbackBackend sender(cable), receiver(cable);
    EventQueue senderEvents, receiverEvents;
    auto output = sender.openOutput(outputFormat(8000), senderEvents);
    auto input = receiver.openInput(inputFormat(8000), receiverEvents);
    ASSERT_TRUE(output && input);
    Buffer played = stereo({256, 512, 768});
    Buffer recorded(3);
    output->prepareHeader(played.header);
    input->prepareHeader(recorded.header);
    ASSERT_TRUE(output->queue(played.header));
    ASSERT_TRUE(input->queue(recorded.header));
    input->start();
    cable->advance(3);
    EXPECT_EQ(recorded.bytes, (std::vector<uint8_t>{129, 130, 131}));
    // Each station hears of its own buffers only.
    EXPECT_EQ(senderEvents.tryTake()->message, MM_WOM_DONE);
    EXPECT_FALSE(senderEvents.tryTake());
}

// The real-time clock runs samples through without losing or repeating any: a ramp played in
// two buffers arrives whole in three recorded buffers.
TEST(LoopbackRealTimeTest, TheClockCarriesEverySampleOnce) {
    LoopbackBackend backend;
    EventQueue events;
    auto input = backend.openInput(inputFormat(8000), events);
    auto output = backend.openOutput(outputFormat(8000), events);
    ASSERT_TRUE(input && output);
    std::vector<int16_t> ramp(1200);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>((i % 256) * 256 - 32768);
    Buffer first = stereo({ramp.begin(), ramp.begin() + 600});
    Buffer second = stereo({ramp.begin() + 600, ramp.end()});
    // A fourth buffer stays queued while the first three are checked, so that the clock
    // never runs without a buffer during the test.
    std::vector<Buffer> recorded;
    recorded.reserve(4);
    for (int i = 0; i < 4; ++i) {
        recorded.emplace_back(800);
        input->prepareHeader(recorded.back().header);
        ASSERT_TRUE(input->queue(recorded.back().header));
    }
    input->start();
    output->prepareHeader(first.header);
    output->prepareHeader(second.header);
    ASSERT_TRUE(output->queue(first.header));
    ASSERT_TRUE(output->queue(second.header));

    int filled = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (filled < 3 && std::chrono::steady_clock::now() < deadline) {
        if (auto event = events.take(std::chrono::milliseconds(100))) {
            if (event->message == MM_WIM_DATA) ++filled;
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
