// SPDX-License-Identifier: GPL-3.0-or-later
// The identification played in the station's output buffers: from the buffer named on, each
// queued buffer carries the next piece of it, then silence; the buffers before it are played
// as the station filled them, and a stream opened anew counts its buffers afresh.
#include "headless/identifying_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>

#include "tests/unit/station_fakes.h"

namespace {

using station_fakes::CallLog;
using station_fakes::RecordingBackend;

constexpr int64_t kBufferFrames = 4;
constexpr size_t kBufferBytes = kBufferFrames * 2 * sizeof(int16_t);

// Ten stereo frames: two and a half buffers, each sample naming its place.
std::vector<int16_t> identification() {
    std::vector<int16_t> frames(20);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(100 + i);
    return frames;
}

class IdentifyingOutputTest : public ::testing::Test {
  protected:
    // Queues count buffers filled as the station would (every sample 7) and returns what
    // each one holds once queued.
    std::vector<std::vector<int16_t>> queueBuffers(SoundStream& stream, int count) {
        std::vector<std::vector<int16_t>> held;
        for (int n = 0; n < count; ++n) {
            std::vector<uint8_t>& bytes = buffers.emplace_back(kBufferBytes, 0);
            std::vector<int16_t> station(kBufferFrames * 2, 7);
            std::memcpy(bytes.data(), station.data(), kBufferBytes);
            EXPECT_TRUE(stream.queue(bytes, static_cast<SoundBufferId>(buffers.size() + 1)));
            std::vector<int16_t> played(kBufferFrames * 2);
            std::memcpy(played.data(), bytes.data(), kBufferBytes);
            held.push_back(played);
        }
        return held;
    }

    CallLog log;
    EventQueue events;
    RecordingBackend sound{log};
    IdentifyingBackend identifying{sound, identification(), kBufferFrames};
    // Every buffer queued, kept while the streams hold them.
    std::deque<std::vector<uint8_t>> buffers;
};

const std::vector<int16_t> kStation(kBufferFrames * 2, 7);
const std::vector<int16_t> kSilence(kBufferFrames * 2, 0);

}  // namespace

TEST_F(IdentifyingOutputTest, ThePiecesFollowTheBufferNamedThenSilence) {
    EXPECT_EQ(identifying.buffersNeeded(), 3);
    EXPECT_FALSE(identifying.lastBuffer().has_value());
    identifying.identifyFrom(2);
    EXPECT_EQ(identifying.lastBuffer(), 5);
    auto stream = identifying.openOutput(8000, events);
    ASSERT_NE(stream, nullptr);
    const auto played = queueBuffers(*stream, 6);
    EXPECT_EQ(played[0], kStation);
    EXPECT_EQ(played[1], kStation);
    EXPECT_EQ(played[2], std::vector<int16_t>({100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(played[3], std::vector<int16_t>({108, 109, 110, 111, 112, 113, 114, 115}));
    EXPECT_EQ(played[4], std::vector<int16_t>({116, 117, 118, 119, 0, 0, 0, 0}));
    EXPECT_EQ(played[5], kSilence);
    // Each one reached the sound card, whole.
    EXPECT_EQ(std::count(log.begin(), log.end(), "out.queue ? 16"), 6);
}

TEST_F(IdentifyingOutputTest, IdentifyingNextStartsWithTheNextBufferOfTheOpenStream) {
    auto first = identifying.openOutput(8000, events);
    queueBuffers(*first, 3);
    first.reset();
    // A stream opened anew counts from its own first buffer.
    auto stream = identifying.openOutput(8000, events);
    queueBuffers(*stream, 1);
    identifying.identifyNext();
    EXPECT_EQ(identifying.lastBuffer(), 4);
    const auto played = queueBuffers(*stream, 2);
    EXPECT_EQ(played[0], std::vector<int16_t>({100, 101, 102, 103, 104, 105, 106, 107}));
    EXPECT_EQ(played[1], std::vector<int16_t>({108, 109, 110, 111, 112, 113, 114, 115}));
}
