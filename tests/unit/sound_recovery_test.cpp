// SPDX-License-Identifier: GPL-3.0-or-later
// The station's way back from a lost stream, on the fakes: with a timer it opens the stream
// again after a growing pause, in the mode the commands left, and says so; a command given
// meanwhile overrules a retry that was planned before it.
#include "station/sound_recovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/qt/control_ids.h"
#include "tests/unit/recovering_rig.h"

namespace {

using namespace station_fakes;
using std::chrono::milliseconds;
using testing::ElementsAre;

TEST(SoundRecovery, PausesDoubleUpToTwoSeconds) {
    const std::vector<long> expected = {500, 1000, 2000, 2000, 2000};
    for (uint32_t failures = 0; failures < expected.size(); ++failures) {
        EXPECT_EQ(retryPause(failures).count(), expected[failures]) << failures;
    }
    EXPECT_EQ(retryPause(1000).count(), 2000);
}

// TX+RX, both streams lost with the server: each comes back after its pause, the output
// playing and the input recording, and the status line tells the whole story.
TEST(SoundRecovery, LostStreamsComeBackInTheSameMode) {
    RecoveringRig rig;
    rig.start();
    rig.command(TransmitAndReceive{});
    ASSERT_EQ(rig.outputState(), "playing");
    rig.window.statuses.clear();

    rig.lose(SoundDirection::output, "The sound server went away");
    rig.lose(SoundDirection::input, "The sound server went away");
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_EQ(rig.inputState(), "closed");
    EXPECT_THAT(rig.window.statuses,
                ElementsAre("Sound output lost, trying again in 0.5 s: The sound server went away",
                            "Sound input lost, trying again in 0.5 s: The sound server went away"));

    // The server is still away: the first retries fail as they open.
    rig.sound.failInput = rig.sound.failOutput = true;
    rig.sound.error = "no server";
    EXPECT_EQ(rig.passPause().count(), 500);
    EXPECT_EQ(rig.passPause().count(), 500);
    EXPECT_EQ(rig.outputState(), "closed");
    ASSERT_EQ(rig.timer.waiting.size(), 2u);
    EXPECT_EQ(rig.timer.waiting[0].delay.count(), 1000);

    rig.sound.failInput = rig.sound.failOutput = false;
    rig.window.statuses.clear();
    rig.passPause();
    rig.passPause();
    EXPECT_EQ(rig.outputState(), "playing");
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_THAT(rig.window.statuses, ElementsAre("Sound output is back", "Sound input is back"));
    EXPECT_TRUE(rig.timer.waiting.empty());

    // Working again, a later loss starts from the shortest pause.
    rig.lose(SoundDirection::input, "The recording device went away");
    EXPECT_EQ(rig.timer.waiting.back().delay.count(), 500);
}

// Receive mode keeps the output closed: only the input is retried, and an output that was
// open but idle comes back idle.
TEST(SoundRecovery, OnlyWhatTheModeNeedsComesBack) {
    RecoveringRig rig;
    rig.start();  // recording, output open and idle
    rig.lose(SoundDirection::output, "gone");
    rig.passPause();
    EXPECT_EQ(rig.outputState(), "idle");

    rig.command(Receive{});  // output closed
    rig.lose(SoundDirection::input, "gone");
    ASSERT_EQ(rig.timer.waiting.size(), 1u);
    rig.passPause();
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "closed");
}

// A command given while a retry waits decides: Transmit closes the input the retry was for,
// and the retry planned before it opens nothing.
TEST(SoundRecovery, ACommandOverrulesAPlannedRetry) {
    RecoveringRig rig;
    rig.start();
    rig.lose(SoundDirection::input, "gone");
    rig.command(Transmit{});
    const size_t mark = rig.log.size();
    rig.passPause();
    EXPECT_EQ(rig.inputState(), "closed");
    EXPECT_THAT(rig.logSince(mark), ElementsAre());
    EXPECT_EQ(rig.outputState(), "playing");
}

// A stream that never announced itself could not be opened: the status line says so.
TEST(SoundRecovery, AStreamLostBeforeItOpenedWasNotOpened) {
    RecoveringRig rig;
    startStation(rig.station);  // the announcements are still queued
    rig.lose(SoundDirection::input, "No recording device (source) named \"usb\"");
    EXPECT_THAT(rig.window.statuses,
                ElementsAre("Sound input could not be opened, trying again in 0.5 s: No "
                            "recording device (source) named \"usb\""));
}

// The cable is offered while a stream the mode needs is tried again, only where the window
// can move the station to other devices, and no longer once the stream is back or no longer
// needed.
TEST(SoundRecovery, TheCableIsOfferedWhileTheSoundIsAway) {
    struct Switch : SoundSwitch {
        std::unique_ptr<SoundBackend> open(const SoundDevices&, std::string& error) override {
            error = "not in this test";
            return nullptr;
        }
        std::unique_ptr<SoundBackend> replace(std::unique_ptr<SoundBackend> backend) override {
            return backend;
        }
        std::string describe(const SoundDevices&) const override { return ""; }
    } sounds;
    RecoveringRig rig;
    rig.station.ports.soundSwitch = &sounds;
    rig.start();
    EXPECT_FALSE(rig.window.view.cableOffered);

    rig.sound.failInput = true;
    rig.sound.error = "no server";
    rig.lose(SoundDirection::input, "The sound server went away");
    EXPECT_TRUE(rig.window.view.cableOffered);
    rig.passPause();
    EXPECT_TRUE(rig.window.view.cableOffered) << "a failed retry keeps the offer";

    rig.sound.failInput = false;
    rig.passPause();
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_FALSE(rig.window.view.cableOffered);

    // An output lost in receive mode is not needed: nothing is offered once it is not.
    rig.command(Transmit{});
    rig.sound.failOutput = true;
    rig.lose(SoundDirection::output, "gone");
    EXPECT_TRUE(rig.window.view.cableOffered);
    rig.command(Receive{});
    rig.passPause();
    EXPECT_FALSE(rig.window.view.cableOffered);

    // A window that cannot move to the cable is offered none.
    RecoveringRig alone;
    alone.start();
    alone.lose(SoundDirection::input, "gone");
    EXPECT_FALSE(alone.window.view.cableOffered);
}

}  // namespace
