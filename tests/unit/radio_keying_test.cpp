// SPDX-License-Identifier: GPL-3.0-or-later
// The radio keyed around the station's transmissions, on the recording fakes: keyed before the
// first buffer reaches the sound card and released only after the stream has closed, never in
// receive mode, and released with the sound stopped first when it cannot be keyed, fails, runs
// past its maximum time or the stream fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "adapters/qt/control_ids.h"
#include "ports/event_timer.h"
#include "station/keyed_output.h"
#include "station_fakes.h"

using station_fakes::CallLog;
using station_fakes::StationRig;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// What the fake radio does, shared by every device the opener makes.
struct FakeRadio {
    // Held by reference: given the rig's own log, radio calls and sound calls land in one list,
    // and their order can be compared.
    CallLog& log;
    // The three switches are read at each call, so a test can break or mend the radio between two
    // buffers or transmissions.
    bool opens = true;
    bool keys = true;
    bool confirms = true;
    // How many of the coming releases fail; each failure takes one off, so 1 means the first try
    // fails and the second succeeds.
    int releaseFailures = 0;
    // Counts attempts, including those that fail to open.
    int opened = 0;
    // Times of the latest calls, set whether or not the call succeeds.
    Clock::time_point keyedAt{}, releasedAt{};
};

// Logs each call and answers from the shared FakeRadio. It keeps no state of its own, so a device
// that is dropped and opened afresh continues the same history. The FakeRadio must outlive it.
class FakePtt : public PushToTalk {
  public:
    explicit FakePtt(FakeRadio& radio) : radio_(radio) {}
    bool key(std::string& error) override {
        radio_.log.push_back("ptt.key");
        radio_.keyedAt = Clock::now();
        if (!radio_.keys) error = "the rig does not answer";
        return radio_.keys;
    }
    bool release(std::string& error) override {
        radio_.log.push_back("ptt.release");
        radio_.releasedAt = Clock::now();
        if (radio_.releaseFailures == 0) return true;
        --radio_.releaseFailures;
        error = "write error";
        return false;
    }
    bool confirmKeyed(std::string& error) override {
        radio_.log.push_back("ptt.confirm");
        if (!radio_.confirms) error = "the device has gone";
        return radio_.confirms;
    }
    std::string name() const override { return "fake radio"; }

  private:
    FakeRadio& radio_;
};

// The returned opener holds the radio by reference, so the radio must outlive whatever keeps the
// opener. A failed open is a null device with the reason in error.
PushToTalkOpener openerFor(FakeRadio& radio) {
    return [&radio](std::string& error) -> std::unique_ptr<PushToTalk> {
        radio.log.push_back("ptt.open");
        ++radio.opened;
        if (!radio.opens) {
            error = "cannot open /dev/ttyUSB9";
            return nullptr;
        }
        return std::make_unique<FakePtt>(radio);
    };
}

// Keeps the output stream the station's keyed stream plays through, and where it reports.
class PeekingBackend : public SoundBackend {
  public:
    explicit PeekingBackend(SoundBackend& sound) : sound_(sound) {}
    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        return sound_.openInput(rate, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override {
        auto stream = sound_.openOutput(rate, events);
        // Not owned: the pointer is good only while the station keeps the stream, and the next
        // openOutput replaces it.
        output = dynamic_cast<station_fakes::RecordingStream*>(stream.get());
        // This is the sink the keyed backend passes down, so a test that posts to it reports as
        // the sound card would, through the keying and not straight to the station.
        reports = &events;
        return stream;
    }
    std::string lastError() const override { return sound_.lastError(); }

    station_fakes::RecordingStream* output = nullptr;
    EventSink* reports = nullptr;

  private:
    SoundBackend& sound_;
};

// The station rig with its sound keyed through the fake radio.
struct KeyedRig : StationRig {
    // The default times have no lead or tail, so tests that do not measure them do not wait, and a
    // maximum far beyond any test's length.
    explicit KeyedRig(KeyingTimes times = {0ms, 0ms, 600s})
        : radioKeying(openerFor(radio), times), peeking(sound), keyedSound(peeking, radioKeying) {
        // Must be set before start(). From here the station's sound goes through keyedSound, then
        // peeking, then the recording fake.
        station.ports.sound = &keyedSound;
    }
    // The radio's calls alone, in order; rfind at position 0 is a prefix test.
    CallLog pttCalls() const {
        CallLog calls;
        for (const std::string& call : log) {
            if (call.rfind("ptt.", 0) == 0) calls.push_back(call);
        }
        return calls;
    }
    // A call that is not found gives log.size(), past every real index, so in an "a before b"
    // check a missing a fails.
    size_t indexOf(const std::string& call, size_t from = 0) const {
        for (size_t i = from; i < log.size(); ++i) {
            if (log[i] == call) return i;
        }
        return log.size();
    }
    bool outputOpen() const { return station.audio.outputStream != nullptr; }
    // The sound card plays the oldest buffer of the stream under the keyed one.
    void playOutput() {
        // The peeked pointer may be used only while the station has its output open. A failed
        // ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(outputOpen());
        peeking.output->finishOldest();
        pump();
    }

    // The order of these members matters: each is built from those above it, and destruction runs
    // backwards, so the radio is still there when radioKeying goes.
    FakeRadio radio{log};
    RadioKeying radioKeying;
    PeekingBackend peeking;
    KeyedSoundBackend keyedSound;
};

}  // namespace

TEST(RadioKeying, KeyedBeforeTheFirstBufferAndReleasedAfterTheStreamClosed) {
    KeyedRig rig({40ms, 30ms, 600s});
    rig.start();
    const size_t mark = rig.log.size();
    // These times bracket the command: pressed to keyedAt shows how soon the radio is keyed,
    // keyedAt to started how long the lead was.
    const auto pressed = Clock::now();
    rig.command(Transmit{});
    const auto started = Clock::now();
    // The first buffer follows the key directly; the radio is asked to confirm only before the
    // second.
    EXPECT_THAT(rig.logSince(mark),
                ElementsAre("in.close", "out.close", "out.open 8000", "ptt.open", "ptt.key",
                            "out.queue A 23040", "ptt.confirm", "out.queue B 23040"));
    EXPECT_GE(started - rig.radio.keyedAt, 40ms);
    // The 40 ms of lead must pass after keying, not before it, so the key itself comes promptly.
    EXPECT_LT(rig.radio.keyedAt - pressed, 40ms);
    EXPECT_TRUE(rig.radioKeying.keyed());

    rig.playOutput();
    // One buffer was played and the station has queued another, so two are waiting again and the
    // radio stays keyed between buffers.
    EXPECT_EQ(rig.peeking.output->queued.size(), 2u);
    EXPECT_TRUE(rig.radioKeying.keyed());

    // The log already holds an out.close from the start of the transmission, so the search below
    // has to begin here.
    const size_t beforeReceive = rig.log.size();
    const auto received = Clock::now();
    rig.command(Receive{});
    EXPECT_LT(rig.indexOf("out.close", beforeReceive), rig.indexOf("ptt.release", beforeReceive));
    // The tail: the radio stays keyed at least 30 ms after the command to receive.
    EXPECT_GE(rig.radio.releasedAt - received, 30ms);
    EXPECT_FALSE(rig.radioKeying.keyed());
    EXPECT_EQ(rig.radio.opened, 1);
    EXPECT_THAT(rig.window.statuses, ElementsAre(modeStatusText(StationMode::transmit),
                                                 modeStatusText(StationMode::receive)));
}

TEST(RadioKeying, ReceivingNeverKeys) {
    KeyedRig rig;
    rig.start();
    for (int frame = 0; frame < 3; ++frame) rig.finishInput();
    // Asking to receive while already receiving must not touch the radio either; the empty list
    // below rules out even opening it.
    rig.command(Receive{});
    rig.finishInput();
    EXPECT_FALSE(rig.outputOpen());
    EXPECT_THAT(rig.pttCalls(), IsEmpty());
}

TEST(RadioKeying, EveryWayOfEndingATransmissionReleasesTheRadio) {
    struct Ending {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. Each ending runs on
        // a fresh rig, so none relies on the one before.
        void (*end)(KeyedRig&);
    };
    const Ending endings[] = {
        {"receive", [](KeyedRig& rig) { rig.command(Receive{}); }},
        {"rate change", [](KeyedRig& rig) { rig.command(ChangeRate{kHighRate}); }},
        {"exit", [](KeyedRig& rig) { stopStation(rig.station); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        KeyedRig rig;
        rig.start();
        rig.command(Transmit{});
        ASSERT_TRUE(rig.radioKeying.keyed());
        ending.end(rig);
        EXPECT_FALSE(rig.radioKeying.keyed());
        EXPECT_EQ(rig.pttCalls().back(), "ptt.release");
    }
}

TEST(RadioKeying, AFailedStreamReleasesTheRadioAsItReportsIt) {
    KeyedRig rig;
    rig.start();
    rig.command(Transmit{});
    // The sound thread reports the loss: the radio is released before the station hears of it,
    // and the station takes the report as its own output stream's.
    rig.peeking.reports->post(
        soundLost(SoundDirection::output, rig.peeking.output->serial(), "device removed"));
    // Checked before pump(), so the release has to happen inside post() and not wait for the
    // station to handle the event.
    EXPECT_FALSE(rig.radioKeying.keyed());
    rig.pump();
    EXPECT_FALSE(rig.outputOpen());
    EXPECT_THAT(rig.window.statuses,
                ElementsAre(modeStatusText(StationMode::transmit), "device removed"));
    EXPECT_EQ(rig.pttCalls().back(), "ptt.release");
}

TEST(RadioKeying, ARadioThatCannotBeKeyedSendsNothingAndIsTriedAgainNextTime) {
    struct Failure {
        const char* name;
        // When opens is false there is no device to key, so keys has no effect in that row.
        bool opens, keys;
        const char* message;
    };
    const Failure failures[] = {
        {"cannot open", false, true, "The radio cannot be keyed: cannot open /dev/ttyUSB9"},
        {"refuses the key", true, false, "The radio cannot be keyed: the rig does not answer"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        KeyedRig rig;
        rig.radio.opens = failure.opens;
        rig.radio.keys = failure.keys;
        rig.start();
        rig.command(Transmit{});
        // The refused stream is closed by now; its calls stay in the log.
        EXPECT_THAT(rig.log, Not(Contains(StartsWith("out.queue"))));
        EXPECT_FALSE(rig.outputOpen());
        EXPECT_THAT(rig.window.statuses,
                    ElementsAre(modeStatusText(StationMode::transmit), failure.message));
        // The window's message and the keying's own failure text are the same string.
        EXPECT_EQ(rig.radioKeying.failure(), failure.message);
        EXPECT_FALSE(rig.radioKeying.keyed());

        // The radio is mended without configuring the keying again. The next Transmit must open a
        // new device, which makes two attempts in all, and must clear the old failure text.
        rig.radio.opens = rig.radio.keys = true;
        rig.command(Transmit{});
        EXPECT_TRUE(rig.radioKeying.keyed());
        EXPECT_EQ(rig.peeking.output->queued.size(), 2u);
        EXPECT_EQ(rig.radioKeying.failure(), "");
        EXPECT_EQ(rig.radio.opened, 2);
    }
}

TEST(RadioKeying, ARadioThatFailsMidTransmissionStopsTheSoundBeforeItIsReleased) {
    KeyedRig rig;
    rig.start();
    rig.command(Transmit{});
    // One buffer goes through while the radio still confirms, so the failure below falls in the
    // middle of a transmission.
    rig.playOutput();
    rig.radio.confirms = false;
    const size_t mark = rig.log.size();
    // The station's next buffer makes the keying ask the radio. The answer is no, so that buffer
    // never reaches the card and the stream is closed ahead of the release.
    rig.playOutput();
    const CallLog after = rig.logSince(mark);
    EXPECT_THAT(after, Contains("ptt.confirm"));
    EXPECT_THAT(after, testing::Not(Contains(HasSubstr("out.queue"))));
    EXPECT_LT(rig.indexOf("out.close", mark), rig.indexOf("ptt.release", mark));
    EXPECT_FALSE(rig.outputOpen());
    EXPECT_THAT(rig.window.statuses,
                ElementsAre(modeStatusText(StationMode::transmit),
                            "Transmission stopped: the radio failed (the device has gone)"));
    // The failed device is opened afresh for the next transmission.
    rig.radio.confirms = true;
    rig.command(Transmit{});
    EXPECT_EQ(rig.radio.opened, 2);
}

TEST(RadioKeying, TheMaximumTransmitTimeReleasesTheRadioAndSaysSo) {
    // The third time is the maximum, cut to 1 s so that one sleep reaches it.
    KeyedRig rig({0ms, 0ms, 1s});
    rig.start();
    rig.command(Transmit{});
    rig.playOutput();
    EXPECT_TRUE(rig.radioKeying.keyed());
    std::this_thread::sleep_for(1s);
    // Marked after the sleep: the close has to be found from here on, so it is the next buffer
    // played that ends the transmission, not the passing of time alone.
    const size_t mark = rig.log.size();
    rig.playOutput();
    EXPECT_LT(rig.indexOf("out.close", mark), rig.indexOf("ptt.release", mark));
    EXPECT_FALSE(rig.radioKeying.keyed());
    EXPECT_THAT(rig.window.statuses,
                ElementsAre(modeStatusText(StationMode::transmit),
                            "Transmission stopped: the maximum transmit time of 1 s was reached; "
                            "the radio is released"));
}

TEST(RadioKeying, AReleaseThatFailsIsTriedOnceMoreAndThenReported) {
    // With 1 the second try succeeds and nothing is reported; with 2 both fail and the reason is
    // kept. The calls are the same either way: two releases, never a third.
    for (int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        KeyedRig rig;
        rig.start();
        rig.command(Transmit{});
        // Set once the radio is keyed, just before the command that releases it.
        rig.radio.releaseFailures = failures;
        rig.command(Receive{});
        EXPECT_THAT(rig.pttCalls(), ElementsAre("ptt.open", "ptt.key", "ptt.confirm", "ptt.release",
                                                "ptt.release"));
        if (failures == 1) {
            EXPECT_EQ(rig.radioKeying.failure(), "");
        } else {
            EXPECT_THAT(rig.radioKeying.failure(),
                        HasSubstr("the radio could not be released (write error)"));
        }
    }
}

TEST(RadioKeying, ANewRadioTakesOverOnceTheKeyedOneIsReleased) {
    // The second radio outlives the rig, whose keying releases it on the way out.
    CallLog otherLog;
    FakeRadio other{otherLog};
    KeyedRig rig;
    rig.start();
    rig.command(Transmit{});
    // Configured in the middle of a transmission: the next buffer still goes out with the old
    // radio keyed, and the new one is not even opened until the transmission after the release.
    rig.radioKeying.configure(openerFor(other), {0ms, 0ms, 600s});
    rig.playOutput();
    EXPECT_TRUE(rig.radioKeying.keyed());
    EXPECT_THAT(otherLog, IsEmpty());
    rig.command(Receive{});
    EXPECT_EQ(rig.pttCalls().back(), "ptt.release");
    rig.command(Transmit{});
    EXPECT_THAT(otherLog, ElementsAre("ptt.open", "ptt.key", "ptt.confirm"));
}

TEST(RadioKeying, WithoutARadioTransmissionsGoOutUnkeyed) {
    StationRig plain;
    // Made without an opener, so there is no radio to key. The sound still passes through the
    // keyed backend, and both buffers must reach the card.
    RadioKeying none;
    KeyedSoundBackend keyed(plain.sound, none);
    plain.station.ports.sound = &keyed;
    plain.start();
    plain.command(Transmit{});
    EXPECT_FALSE(none.keyed());
    // The last two calls in the log are the two buffers, one straight after the other.
    EXPECT_THAT(plain.logSince(plain.log.size() - 2),
                ElementsAre("out.queue A 23040", "out.queue B 23040"));
}

// A station that keeps going (the window) opens lost sound again, but never a transmission
// the radio stopped: that one would key the radio again. It receives instead.
TEST(RadioKeying, AStationThatKeepsGoingReceivesAgainOnceTheRadioStoppedATransmission) {
    // Counts the events it is asked to deliver later and drops them, so a planned reopening is
    // seen but never carried out.
    struct CountingTimer : EventTimer {
        void postAfter(std::chrono::milliseconds, Event) override { ++planned; }
        int planned = 0;
    };
    KeyedRig rig({0ms, 0ms, 1s});
    CountingTimer timer;
    // A station with a timer can plan to open lost sound again. The same time limit without one,
    // tested above, ends with the output closed and no "receiving again" in the status.
    rig.station.ports.timer = &timer;
    rig.start();
    rig.command(Transmit{});
    std::this_thread::sleep_for(1s);
    rig.playOutput();
    // Nothing is planned for later: the station is already back in receive mode with its input
    // open when playOutput() returns.
    EXPECT_EQ(timer.planned, 0);
    EXPECT_FALSE(rig.radioKeying.keyed());
    EXPECT_EQ(rig.station.mode, StationMode::receive);
    EXPECT_NE(rig.station.audio.inputStream, nullptr);
    EXPECT_FALSE(rig.outputOpen());
    EXPECT_EQ(rig.window.statuses.back(),
              "Transmission stopped: the maximum transmit time of 1 s was reached; the radio is "
              "released; receiving again");
    // An ordinary loss of the sound is still opened again.
    rig.command(Transmit{});
    rig.peeking.reports->post(
        soundLost(SoundDirection::output, rig.peeking.output->serial(), "device removed"));
    // The station hears of the loss here and plans one reopening, the first since the rig was
    // started.
    rig.pump();
    EXPECT_EQ(timer.planned, 1);
}
