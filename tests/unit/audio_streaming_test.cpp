// SPDX-License-Identifier: GPL-3.0-or-later
// The sound streams through the dispatcher: buffers and rates, the call order of the open,
// start and close sequences, the notifications, the stream states the commands leave behind,
// notifications of a closed stream, and streams that cannot be opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "adapters/qt/control_ids.h"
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
    prepareForEvent(rig.station);
    const AudioStreaming& audio = rig.station.audio;
    EXPECT_EQ(audio.inputBufferA.size(), 44801u);
    EXPECT_EQ(audio.inputBufferB.size(), 44801u);
    EXPECT_EQ(audio.outputBufferA.size(), 23040u);
    EXPECT_EQ(audio.outputBufferB.size(), 23040u);
    EXPECT_TRUE(allZero(audio.inputBufferA) && allZero(audio.outputBufferB));

    const uint8_t* before = audio.inputBufferA.data();
    rig.start();
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(audio.inputBufferA.data(), before);
    EXPECT_EQ(audio.inputBufferA.size(), 44801u);
    // The streams record into and play from these buffers themselves.
    ASSERT_EQ(rig.input()->queued.size(), 2u);
    EXPECT_EQ(rig.input()->queued[0].bytes.data(), audio.inputBufferA.data());
    EXPECT_EQ(rig.input()->queued[1].bytes.data(), audio.inputBufferB.data());
    rig.command(Transmit{});
    ASSERT_EQ(rig.output()->queued.size(), 2u);
    EXPECT_EQ(rig.output()->queued[0].bytes.data(), audio.outputBufferA.data());
    EXPECT_EQ(rig.output()->queued[1].bytes.data(), audio.outputBufferB.data());
}

namespace {

struct RateCase {
    std::optional<StationCommand> rateCommand;  // none: the rate of the start values
    uint32_t rate;
};

}  // namespace

class StreamRates : public testing::TestWithParam<RateCase> {};

TEST_P(StreamRates, FollowTheRateCommand) {
    const RateCase& c = GetParam();
    StationRig rig;
    rig.start();
    if (c.rateCommand) rig.command(*c.rateCommand);
    EXPECT_EQ(rig.sound.inputRates.back(), c.rate);
    EXPECT_EQ(rig.sound.outputRates.back(), c.rate);
}

INSTANTIATE_TEST_SUITE_P(BothRates, StreamRates,
                         testing::Values(RateCase{std::nullopt, 8000},
                                         RateCase{ChangeRate{kHighRate}, 11025},
                                         RateCase{ChangeRate{kLowRate}, 8000}));

TEST(AudioStreaming, StartUpOpensOutputIdleAndInputRecording) {
    StationRig rig;
    startStation(rig.station);
    EXPECT_THAT(rig.log, ElementsAre("capture.open", "out.open 8000", "in.open 8000"));
    rig.pump();
    EXPECT_THAT(rig.logSince(3), ElementsAre("in.queue A 5760", "in.queue B 5760", "in.start"));
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "idle");
}

TEST(AudioStreaming, TransmitClosesTheInputAndPlaysBothOutputBuffers) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(Transmit{});
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.close", "out.close", "out.open 8000",
                                                "out.queue A 23040", "out.queue B 23040"));
}

TEST(AudioStreaming, ReceiveWhileRecordingStartsAFreshInputFromBufferA) {
    StationRig rig;
    rig.start();
    rig.finishInput();  // A comes back and is queued behind B
    EXPECT_EQ(rig.log.back(), "in.queue A 5760");
    const size_t mark = rig.log.size();
    rig.command(Receive{});
    // The new stream's opening notification queues A before B.
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.close", "in.open 8000", "out.close",
                                                "in.queue A 5760", "in.queue B 5760", "in.start"));
    rig.finishInput();
    EXPECT_EQ(rig.log.back(), "in.queue A 5760");
    rig.finishInput();
    EXPECT_EQ(rig.log.back(), "in.queue B 5760");
}

TEST(AudioStreaming, TxRxLeavesTheInputAlone) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(TransmitAndReceive{});
    EXPECT_THAT(rig.logSince(mark), ElementsAre("out.close", "out.open 8000", "out.queue A 23040",
                                                "out.queue B 23040"));
}

namespace {

struct StateCase {
    const char* name;
    std::vector<StationCommand> commands;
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
    for (const StationCommand& command : c.commands) {
        rig.command(command);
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
        StateCase{"Transmit", {Transmit{}}, "closed", "playing"},
        StateCase{"Receive", {Receive{}}, "recording", "closed"},
        StateCase{"TxRx", {TransmitAndReceive{}}, "recording", "playing"},
        StateCase{"TransmitThenReceive", {Transmit{}, Receive{}}, "recording", "closed"},
        StateCase{"TransmitThenTxRx", {Transmit{}, TransmitAndReceive{}}, "closed", "playing"},
        StateCase{"TransmitTwice", {Transmit{}, Transmit{}}, "closed", "playing"},
        StateCase{
            "TxRxTwice", {TransmitAndReceive{}, TransmitAndReceive{}}, "recording", "playing"},
        StateCase{"ReceiveTwice", {Receive{}, Receive{}}, "recording", "closed"},
        StateCase{"RateChange", {ChangeRate{kHighRate}}, "recording", "idle"},
        StateCase{
            "RateChangeWhileTransmitting", {Transmit{}, ChangeRate{kLowRate}}, "recording", "idle"},
        StateCase{"RateChangeDuringTxRx",
                  {TransmitAndReceive{}, ChangeRate{kHighRate}},
                  "recording",
                  "idle"},
        StateCase{
            "TransmitAfterRateChange", {ChangeRate{kHighRate}, Transmit{}}, "closed", "playing"}),
    [](const testing::TestParamInfo<StateCase>& param) { return std::string(param.param.name); });

TEST(AudioStreaming, ShutdownClosesBothStreamsAndEndsTheLoop) {
    StationRig rig;
    rig.start();
    rig.command(TransmitAndReceive{});
    // A buffer of each stream is reported, but not handled before the shutdown.
    rig.input()->finishOldest();
    rig.output()->finishOldest();
    const size_t mark = rig.log.size();
    const int paints = rig.window.paints;
    const int pictures = rig.txSource.requests;
    stopStation(rig.station);
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.close", "out.close"));
    EXPECT_EQ(rig.inputState(), "closed");
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.window.quits, 1);
    // The closed streams' reports are passed over: nothing shown, refilled or queued.
    rig.pump();
    EXPECT_EQ(rig.log.size(), mark + 2);
    EXPECT_EQ(rig.window.paints, paints);
    EXPECT_EQ(rig.txSource.requests, pictures);
}

TEST(AudioStreaming, InputBuffersAreQueuedAtTheFrameLengthOfTheMomentOutputBuffersWhole) {
    StationRig rig;
    rig.start();
    rig.command(TransmitAndReceive{});
    rig.scroll(Setting::frameSamples, ScrollAction::thumbTrack, 5600);
    prepareForEvent(rig.station);
    // Both input buffers are queued: they stay as the stream took them.
    EXPECT_EQ(rig.input()->queued[1].bytes.size(), 5760u);

    const size_t mark = rig.log.size();
    rig.finishInput();  // A comes back with the old length, is queued with the new one
    rig.finishOutput();
    EXPECT_EQ(rig.input()->finished.back().size(), 5760u);
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.queue A 5600", "out.queue A 23040"));

    // A stream opened later takes both at the frame length of its opening.
    rig.command(Transmit{});
    rig.scroll(Setting::frameLines, ScrollAction::lineDown);
    ASSERT_EQ(rig.station.state.frameLength, 5696);
    const size_t reopened = rig.log.size();
    rig.command(Receive{});
    EXPECT_THAT(rig.logSince(reopened),
                testing::IsSupersetOf({"in.queue A 5696", "in.queue B 5696"}));
}

TEST(AudioStreaming, TransmitPlaysTwoSilentBuffersBeforeTheFirstSynthesisedFrame) {
    StationRig rig;
    rig.start();
    rig.command(Transmit{});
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
    // Each refill took a fresh picture.
    EXPECT_EQ(rig.txSource.requests, 4);
}

TEST(AudioStreaming, ABufferReportedJustBeforeItsStreamClosedIsNeitherShownNorQueued) {
    StationRig rig;
    rig.start();
    rig.finishInput();  // A: shown and queued behind B
    ASSERT_EQ(rig.log.back(), "in.queue A 5760");
    const int paintsBefore = rig.window.paints;
    rig.input()->finishOldest();  // B is reported; Transmit closes the input before it is handled
    const size_t mark = rig.log.size();
    rig.command(Transmit{});
    EXPECT_EQ(rig.window.paints, paintsBefore);
    EXPECT_THAT(rig.logSince(mark), Not(testing::Contains(HasSubstr("in.queue"))));
}

TEST(AudioStreaming, OutputBuffersOfAClosedStreamAreNotRefilledIntoTheNewOne) {
    StationRig rig;
    rig.start();
    rig.command(Transmit{});
    const int picturesBefore = rig.txSource.requests;
    rig.output()->finishOldest();  // A is reported; TX+RX replaces the output before it is handled
    const size_t mark = rig.log.size();
    rig.command(TransmitAndReceive{});
    EXPECT_EQ(rig.txSource.requests, picturesBefore);
    EXPECT_THAT(rig.logSince(mark), testing::Contains("out.queue A 23040").Times(1));
    rig.finishOutput();
    EXPECT_EQ(rig.log.back(), "out.queue A 23040");
}

TEST(AudioStreaming, ABufferTheOpenStreamHoldsIsNeverOfferedAgain) {
    StationRig rig;
    rig.start();
    // Two Receive presses before any notification is handled: only the newest stream's
    // opening notification queues the buffers.
    for (int press = 0; press < 2; ++press) {
        runStationCommand(rig.station, Receive{});
    }
    const size_t mark = rig.log.size();
    rig.pump();
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.queue A 5760", "in.queue B 5760", "in.start"));
    EXPECT_EQ(rig.inputState(), "recording");
}

TEST(AudioStreaming, EveryFrameIsTakenFromTheBufferItsNotificationReturned) {
    StationRig rig;
    rig.start();
    const uint64_t stream = rig.input()->serial();
    // The buffer named is the one handled and handed back (the fake card still holds it).
    rig.deliver(bufferRecorded(stream, kBufferB, 5760));
    EXPECT_EQ(rig.log.back(), "in.queue B 5760 refused");
    rig.deliver(bufferRecorded(stream, kBufferA, 5760));
    EXPECT_EQ(rig.log.back(), "in.queue A 5760 refused");
}

namespace {

struct LostCase {
    const char* name;
    bool failInput;
    const char* message;
    StationCommand reopenCommand;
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
    testing::Values(
        LostCase{"Input", true, "Sound input could not be opened: device busy", Receive{}},
        LostCase{"Output", false, "Sound output could not be opened: device busy", Transmit{}}),
    [](const testing::TestParamInfo<LostCase>& param) { return std::string(param.param.name); });

TEST(AudioStreaming, ALostStreamIsDroppedAndReopenedByTheNextCommand) {
    StationRig rig;
    rig.start();
    rig.command(TransmitAndReceive{});
    rig.output()->finishOldest();  // reported before the loss
    const int pictures = rig.txSource.requests;
    rig.deliver(soundLost(SoundDirection::output, rig.output()->serial(),
                          "Sound output lost: server gone"));
    EXPECT_THAT(rig.window.statuses, ElementsAre(modeStatusText(StationMode::transmitAndReceive),
                                                 "Sound output lost: server gone"));
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.inputState(), "recording");
    rig.pump();  // the buffer reported before the loss changes nothing
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.txSource.requests, pictures);

    rig.deliver(soundLost(SoundDirection::input, rig.input()->serial(),
                          "Sound input lost: device unplugged"));
    EXPECT_EQ(rig.inputState(), "closed");
    rig.pump();
    rig.command(Receive{});
    EXPECT_EQ(rig.inputState(), "recording");
    rig.command(Transmit{});
    EXPECT_EQ(rig.outputState(), "playing");
}

// A stream that fails posts its loss; before the station handles it the operator presses
// Receive, which opens a new input stream. The late loss is shown but must not close it.
TEST(AudioStreaming, ALateLossLeavesTheStreamOpenedSince) {
    StationRig rig;
    rig.start();
    const uint64_t failed = rig.input()->serial();
    rig.command(Receive{});
    ASSERT_NE(rig.input()->serial(), failed);
    rig.deliver(soundLost(SoundDirection::input, failed, "Sound input lost: device unplugged"));
    EXPECT_THAT(rig.window.statuses, ElementsAre(modeStatusText(StationMode::receive),
                                                 "Sound input lost: device unplugged"));
    EXPECT_EQ(rig.inputState(), "recording");
}
