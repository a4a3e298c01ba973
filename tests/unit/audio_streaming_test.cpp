// The sound streams through the dispatcher: buffers, formats and headers, the call order of
// the open, start and close sequences, the notifications, the stream states the commands
// leave behind, buffers handed back by a closed stream, and streams that cannot be opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/control_ids.h"
#include "station_fakes.h"

using station_fakes::CallLog;
using station_fakes::StationRig;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

bool allZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

int16_t sampleAt(const std::vector<uint8_t>& bytes, size_t index) {
    return static_cast<int16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

}  // namespace

TEST(AudioStreaming, BuffersAreMadeZeroFilledAtTheFirstEventAndKept) {
    StationRig rig;
    rig.send(WM_NULL);
    const AudioStreaming& audio = rig.station.audio;
    EXPECT_EQ(audio.inputBufferA.size(), 44801u);
    EXPECT_EQ(audio.inputBufferB.size(), 44801u);
    EXPECT_EQ(audio.outputBufferA.size(), 23040u);
    EXPECT_EQ(audio.outputBufferB.size(), 23040u);
    EXPECT_TRUE(allZero(audio.inputBufferA) && allZero(audio.outputBufferB));
    // The first event sees the start value of frameLength.
    EXPECT_EQ(audio.inputHeaderA.bufferLength, 44800u);
    EXPECT_EQ(audio.inputHeaderB.data, audio.inputBufferB.data());
    EXPECT_EQ(audio.outputHeaderA.bufferLength, 23040u);

    const uint8_t* before = audio.inputBufferA.data();
    rig.start();
    rig.command(kRate11025CommandId);
    EXPECT_EQ(audio.inputBufferA.data(), before);
    EXPECT_EQ(audio.inputBufferA.size(), 44801u);
}

namespace {

struct FormatCase {
    int rateCommand;  // 0: the rate of the start values
    uint32_t rate;
    uint32_t inputBytesPerSecond;
    uint32_t outputBytesPerSecond;
};

}  // namespace

class StreamFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(StreamFormats, FollowTheRate) {
    const FormatCase& c = GetParam();
    StationRig rig;
    rig.start();
    if (c.rateCommand) rig.command(c.rateCommand);
    const WaveFormat& in = rig.sound.inputFormats.back();
    EXPECT_EQ(in.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(in.channels, 1);
    EXPECT_EQ(in.samplesPerSec, c.rate);
    EXPECT_EQ(in.avgBytesPerSec, c.inputBytesPerSecond);
    EXPECT_EQ(in.blockAlign, 1);
    EXPECT_EQ(in.bitsPerSample, 8);
    EXPECT_EQ(in.cbSize, 0);
    const WaveFormat& out = rig.sound.outputFormats.back();
    EXPECT_EQ(out.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.samplesPerSec, c.rate);
    EXPECT_EQ(out.avgBytesPerSec, c.outputBytesPerSecond);
    EXPECT_EQ(out.blockAlign, 4);
    EXPECT_EQ(out.bitsPerSample, 16);
    EXPECT_EQ(out.cbSize, 0);
}

INSTANTIATE_TEST_SUITE_P(BothRates, StreamFormats,
                         testing::Values(FormatCase{0, 8000, 8000, 32000},
                                         FormatCase{kRate11025CommandId, 11025, 11025, 44100},
                                         FormatCase{kRate8000CommandId, 8000, 8000, 32000}));

TEST(AudioStreaming, StartUpOpensOutputIdleAndInputRecording) {
    StationRig rig;
    startStation(rig.station);
    EXPECT_THAT(rig.log, ElementsAre("capture.open", "out.open 8000/2/16", "in.open 8000/1/8",
                                     "in.prepare A", "in.prepare B"));
    rig.pump();
    EXPECT_THAT(rig.logSince(5), ElementsAre("in.queue A 5760", "in.queue B 5760", "in.start"));
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "idle");
    EXPECT_EQ(rig.station.state.outputSelect, 0);
}

TEST(AudioStreaming, TransmitClosesTheInputAndPlaysBothOutputBuffers) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(kTransmitButtonId);
    EXPECT_THAT(
        rig.logSince(mark),
        ElementsAre("in.unprepare A", "in.unprepare B", "in.reset", "in.close", "out.unprepare A",
                    "out.unprepare B", "out.reset", "out.close", "out.open 8000/2/16",
                    "out.prepare A", "out.prepare B", "out.queue A 23040", "out.queue B 23040"));
}

TEST(AudioStreaming, ReceiveWhileRecordingStartsAFreshInputFromBufferA) {
    StationRig rig;
    rig.start();
    rig.finishInput();  // A comes back and is queued behind B
    EXPECT_EQ(rig.station.state.inputSelect, +1);
    const size_t mark = rig.log.size();
    rig.command(kReceiveButtonId);
    // The buffers handed back by the old stream do not join the new one; the new stream's
    // opening notification queues A before B.
    EXPECT_THAT(
        rig.logSince(mark),
        ElementsAre("in.unprepare A", "in.unprepare B", "in.reset", "in.close", "in.open 8000/1/8",
                    "in.prepare A", "in.prepare B", "out.unprepare A", "out.unprepare B",
                    "out.reset", "out.close", "in.queue A 5760", "in.queue B 5760", "in.start"));
    rig.station.state.inputSelect = 0;
    rig.finishInput();
    EXPECT_EQ(rig.station.state.inputSelect, +1);
    rig.finishInput();
    EXPECT_EQ(rig.station.state.inputSelect, -1);
}

TEST(AudioStreaming, TxRxLeavesTheInputAlone) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(kTxRxButtonId);
    EXPECT_THAT(rig.logSince(mark),
                ElementsAre("out.unprepare A", "out.unprepare B", "out.reset", "out.close",
                            "out.open 8000/2/16", "out.prepare A", "out.prepare B",
                            "out.queue A 23040", "out.queue B 23040"));
}

namespace {

struct StateCase {
    const char* name;
    std::vector<int> commands;
    const char* input;
    const char* output;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class StreamStates : public testing::TestWithParam<StateCase> {};

TEST_P(StreamStates, AfterCommands) {
    const StateCase& c = GetParam();
    StationRig rig;
    rig.start();
    for (int id : c.commands) {
        rig.command(id);
        // Let the sound card return a buffer of each running stream in between.
        if (rig.outputState() == "playing") rig.finishOutput();
        if (rig.inputState() == "recording") rig.finishInput();
    }
    EXPECT_EQ(rig.inputState(), c.input);
    EXPECT_EQ(rig.outputState(), c.output);
    // No buffer was ever offered to a stream that still held it: a refused queue would mean
    // the station touched a buffer the sound card had.
    EXPECT_THAT(rig.log, Not(testing::Contains(HasSubstr("refused"))));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamStates,
    testing::Values(
        StateCase{"StartUp", {}, "recording", "idle"},
        StateCase{"Transmit", {kTransmitButtonId}, "closed", "playing"},
        StateCase{"Receive", {kReceiveButtonId}, "recording", "closed"},
        StateCase{"TxRx", {kTxRxButtonId}, "recording", "playing"},
        StateCase{
            "TransmitThenReceive", {kTransmitButtonId, kReceiveButtonId}, "recording", "closed"},
        StateCase{"TransmitThenTxRx", {kTransmitButtonId, kTxRxButtonId}, "closed", "playing"},
        StateCase{"TransmitTwice", {kTransmitButtonId, kTransmitButtonId}, "closed", "playing"},
        StateCase{"TxRxTwice", {kTxRxButtonId, kTxRxButtonId}, "recording", "playing"},
        StateCase{"ReceiveTwice", {kReceiveButtonId, kReceiveButtonId}, "recording", "closed"},
        StateCase{"RateChange", {kRate11025CommandId}, "recording", "idle"},
        StateCase{"RateChangeWhileTransmitting",
                  {kTransmitButtonId, kRate8000CommandId},
                  "recording",
                  "idle"},
        StateCase{
            "RateChangeDuringTxRx", {kTxRxButtonId, kRate11025CommandId}, "recording", "idle"},
        StateCase{"TransmitAfterRateChange",
                  {kRate11025CommandId, kTransmitButtonId},
                  "closed",
                  "playing"}),
    [](const testing::TestParamInfo<StateCase>& param) { return std::string(param.param.name); });

TEST(AudioStreaming, ShutdownClosesBothStreamsAndEndsTheLoop) {
    StationRig rig;
    rig.start();
    rig.command(kTxRxButtonId);
    const size_t mark = rig.log.size();
    stopStation(rig.station);
    EXPECT_THAT(rig.logSince(mark),
                ElementsAre("in.unprepare A", "in.unprepare B", "in.reset", "in.close",
                            "out.unprepare A", "out.unprepare B", "out.reset", "out.close"));
    EXPECT_EQ(rig.inputState(), "closed");
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.window.quits, 1);
    // The buffers the closes handed back may still be reported; they are handled safely.
    rig.pump();
    EXPECT_EQ(rig.log.size(), mark + 8);
}

TEST(AudioStreaming, InputHeadersFollowFrameLengthWhileOutputHeadersStayWhole) {
    StationRig rig;
    rig.start();
    rig.command(kTxRxButtonId);
    rig.scroll(kFrameFineSliderId, ScrollAction::thumbTrack, 5600);
    rig.send(WM_NULL);
    // Both input buffers are queued: their headers stay as the stream took them.
    EXPECT_EQ(rig.station.audio.inputHeaderA.bufferLength, 5760u);
    EXPECT_EQ(rig.station.audio.outputHeaderA.bufferLength, 23040u);

    const size_t mark = rig.log.size();
    rig.finishInput();  // A comes back with the old length, is queued with the new one
    rig.finishOutput();
    EXPECT_EQ(rig.input()->finished.back().size(), 5760u);
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.queue A 5600", "out.queue A 23040"));

    // Headers no stream holds follow frameLength at every event.
    rig.command(kTransmitButtonId);
    rig.scroll(kFrameLineSliderId, ScrollAction::lineDown);
    EXPECT_EQ(rig.station.audio.inputHeaderB.bufferLength, 5600u);
    rig.send(WM_NULL);
    EXPECT_EQ(rig.station.audio.inputHeaderA.bufferLength, 5696u);
    EXPECT_EQ(rig.station.audio.inputHeaderB.bufferLength, 5696u);
}

TEST(AudioStreaming, TransmitPlaysTwoSilentBuffersBeforeTheFirstSynthesisedFrame) {
    StationRig rig;
    rig.start();
    rig.command(kTransmitButtonId);
    for (int i = 0; i < 4; ++i) rig.finishOutput();
    const auto& played = rig.output()->finished;
    ASSERT_EQ(played.size(), 4u);
    // 11520 silent stereo frames: buffers A and B as they were made.
    EXPECT_TRUE(allZero(played[0]));
    EXPECT_TRUE(allZero(played[1]));
    for (size_t buffer = 2; buffer < 4; ++buffer) {
        bool leftSounds = false;
        bool rightSilent = true;
        for (size_t frame = 0; frame < 5760; ++frame) {
            leftSounds = leftSounds || sampleAt(played[buffer], 2 * frame) != 0;
            rightSilent = rightSilent && sampleAt(played[buffer], 2 * frame + 1) == 0;
        }
        EXPECT_TRUE(leftSounds) << "buffer " << buffer;
        EXPECT_TRUE(rightSilent) << "buffer " << buffer;
    }
    // Refilled in turn, A first, each written back right after its refill.
    EXPECT_THAT(rig.logSince(rig.log.size() - 4),
                ElementsAre("out.queue A 23040", "out.queue B 23040", "out.queue A 23040",
                            "out.queue B 23040"));
    EXPECT_EQ(rig.station.state.outputSelect, 0);
    // Each refill took a fresh picture.
    EXPECT_EQ(rig.txSource.requests, 4);
}

TEST(AudioStreaming, BuffersHandedBackByAClosedStreamAreShownButNotQueuedAgain) {
    StationRig rig;
    rig.start();
    const int paintsBefore = rig.window.paints;
    const size_t mark = rig.log.size();
    rig.command(kTransmitButtonId);  // the input's reset hands back A and B
    EXPECT_EQ(rig.window.paints, paintsBefore + 2);
    const CallLog after = rig.logSince(mark);
    EXPECT_THAT(after, Not(testing::Contains(HasSubstr("in.queue"))));
    EXPECT_EQ(rig.station.state.inputSelect, -1);  // B was handed back last
}

TEST(AudioStreaming, OutputBuffersOfAClosedStreamAreNotRefilledIntoTheNewOne) {
    StationRig rig;
    rig.start();
    rig.command(kTransmitButtonId);
    const int picturesBefore = rig.txSource.requests;
    const size_t mark = rig.log.size();
    rig.command(kTxRxButtonId);  // the old output hands back A and B while the new one plays
    EXPECT_EQ(rig.txSource.requests, picturesBefore);
    EXPECT_THAT(rig.logSince(mark), testing::Contains("out.queue A 23040").Times(1));
    EXPECT_EQ(rig.station.state.outputSelect, 0);
    rig.finishOutput();
    EXPECT_EQ(rig.log.back(), "out.queue A 23040");
}

TEST(AudioStreaming, ABufferTheOpenStreamHoldsIsNeverOfferedAgain) {
    StationRig rig;
    rig.start();
    // Two Receive presses before any notification is handled: both opening notifications
    // reach the newest stream.
    for (int press = 0; press < 2; ++press) {
        runControlCommand(rig.station, kReceiveButtonId);
    }
    const size_t mark = rig.log.size();
    rig.pump();
    EXPECT_THAT(rig.logSince(mark),
                ElementsAre("in.queue A 5760", "in.queue B 5760", "in.start", "in.start"));
    EXPECT_EQ(rig.inputState(), "recording");
}

TEST(AudioStreaming, EveryFrameIsTakenFromTheBufferItsNotificationReturned) {
    StationRig rig;
    rig.start();
    rig.send(MM_WIM_DATA, 0, reinterpret_cast<intptr_t>(&rig.station.audio.inputHeaderB));
    EXPECT_EQ(rig.station.state.inputSelect, -1);
    rig.send(MM_WIM_DATA, 0, reinterpret_cast<intptr_t>(&rig.station.audio.inputHeaderA));
    EXPECT_EQ(rig.station.state.inputSelect, +1);
}

namespace {

struct LostCase {
    const char* name;
    bool failInput;
    const char* message;
    int reopenCommand;
};

void PrintTo(const LostCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class FailedOpen : public testing::TestWithParam<LostCase> {};

TEST_P(FailedOpen, IsReportedAndTheNextCommandTriesAgain) {
    const LostCase& c = GetParam();
    StationRig rig;
    (c.failInput ? rig.sound.failInput : rig.sound.failOutput) = true;
    rig.start();
    EXPECT_THAT(rig.window.statuses, ElementsAre(c.message));
    EXPECT_EQ(c.failInput ? rig.inputState() : rig.outputState(), "closed");
    EXPECT_EQ(c.failInput ? rig.outputState() : rig.inputState(),
              c.failInput ? "idle" : "recording");

    rig.sound.failInput = rig.sound.failOutput = false;
    rig.command(c.reopenCommand);
    EXPECT_EQ(c.failInput ? rig.inputState() : rig.outputState(),
              c.failInput ? "recording" : "playing");
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, FailedOpen,
    testing::Values(LostCase{"Input", true, "Sound input could not be opened: device busy",
                             kReceiveButtonId},
                    LostCase{"Output", false, "Sound output could not be opened: device busy",
                             kTransmitButtonId}),
    [](const testing::TestParamInfo<LostCase>& param) { return std::string(param.param.name); });

TEST(AudioStreaming, ALostStreamIsDroppedAndReopenedByTheNextCommand) {
    StationRig rig;
    rig.start();
    rig.command(kTxRxButtonId);
    rig.send(WM_APP_SOUND_LOST, 1, static_cast<intptr_t>(rig.output()->serial()),
             "Sound output lost: server gone");
    EXPECT_THAT(rig.window.statuses, ElementsAre("Sound output lost: server gone"));
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.inputState(), "recording");
    rig.pump();  // the buffers its reset handed back change nothing
    EXPECT_EQ(rig.outputState(), "closed");

    rig.send(WM_APP_SOUND_LOST, 0, static_cast<intptr_t>(rig.input()->serial()),
             "Sound input lost: device unplugged");
    EXPECT_EQ(rig.inputState(), "closed");
    rig.pump();
    rig.command(kReceiveButtonId);
    EXPECT_EQ(rig.inputState(), "recording");
    rig.command(kTransmitButtonId);
    EXPECT_EQ(rig.outputState(), "playing");
}

// A stream that fails posts its loss; before the station handles it the operator presses
// Receive, which opens a new input stream. The late loss is shown but must not close it.
TEST(AudioStreaming, ALateLossLeavesTheStreamOpenedSince) {
    StationRig rig;
    rig.start();
    const auto failed = static_cast<intptr_t>(rig.input()->serial());
    rig.command(kReceiveButtonId);
    ASSERT_NE(static_cast<intptr_t>(rig.input()->serial()), failed);
    rig.send(WM_APP_SOUND_LOST, 0, failed, "Sound input lost: device unplugged");
    EXPECT_THAT(rig.window.statuses, ElementsAre("Sound input lost: device unplugged"));
    EXPECT_EQ(rig.inputState(), "recording");
}
