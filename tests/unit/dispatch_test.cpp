// The dispatcher's routing: the window initialisation, the sample-rate change, the commands
// and own handlers, the message boxes and our own messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "station/control_ids.h"
#include "station/station_events.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(WindowInitialisation, SetsControlsInOrder) {
    StationRig rig;
    startStation(rig.station);
    EXPECT_THAT(
        rig.window.calls,
        ElementsAre("range 1010 5600 5900", "pos 1010 5760", "text 102 1.389",
                    "range 1110 5600 5900", "pos 1110 5760", "text 102 1.389", "range 1020 0 512",
                    "pos 1020 151", "text 1021 151", "range 200 850 873", "pos 200 863",
                    "text 1051 0", "range 1030 0 1024", "pos 1030 590", "text 1031 590",
                    "range 1060 1000 3500", "pos 1060 1700", "text 1061 1700",
                    // The lock is on: what only the manual chain reads is greyed, Auto checked.
                    "check 500 1", "check 504 0", "enable 1010 0", "enable 1110 0", "enable 200 0",
                    "enable 1060 0", "enable 502 1", "enable 503 1", "enable 504 1", "enable 303 1",
                    "check 300 0", "check 301 0", "check 302 0", "check 303 1",
                    "text 501 Searching", "text 102 1.389",
                    // It receives: Receive is held down, and the rate in use is checked.
                    "check 314 1", "check 313 0", "check 413 0", "check 403 1", "check 404 0",
                    "check 421 0"));
    const StationState& state = rig.station.state;
    EXPECT_EQ(state.frameLength, 5760);
    EXPECT_EQ(state.lineCount, 60);
    EXPECT_EQ(state.captureCount, 0);
}

TEST(WindowInitialisation, CapsAnOversizedFrameLengthFirst) {
    StationRig rig;
    rig.station.state.frameLength = 50000;
    prepareForEvent(rig.station);
    EXPECT_EQ(rig.station.state.frameLength, 44800);

    rig.start();
    rig.station.state.frameLength = 50000;
    rig.finishInput();
    EXPECT_EQ(rig.log.back(), "in.queue A 44800");
}

TEST(SampleRateChange, RunsTheWholeResetAndInitialisesAgain) {
    StationRig rig;
    rig.start();
    rig.command(ChooseLowPass{1500});
    rig.scroll(Setting::brightness, ScrollAction::pageDown);
    rig.scroll(Setting::slant, ScrollAction::lineUp);
    rig.station.state.captureCount = 3;
    rig.window.calls.clear();
    const size_t mark = rig.log.size();

    rig.command(ChangeRate{kHighRate});
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.close", "out.close", "capture.disconnect",
                                                "capture.open", "out.open 11025", "in.open 11025",
                                                "in.queue A 5760", "in.queue B 5760", "in.start"));
    const StationState& state = rig.station.state;
    EXPECT_EQ(state.inputRate, 11025);
    EXPECT_EQ(state.outputRate, 11025);
    EXPECT_EQ(state.frameLength, 5760);
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_EQ(state.slant, 863);
    EXPECT_EQ(state.brightness, 151);
    EXPECT_EQ(state.contrast, 590);
    EXPECT_EQ(state.ncoFrequency, 1700);
    EXPECT_EQ(state.captureCount, 0);
    EXPECT_EQ(state.outputSelect, 0);
    EXPECT_EQ(rig.window.texts[kFrameRateReadoutId], "1.914");
    EXPECT_EQ(rig.window.texts[kSlantReadoutId], "0");
    EXPECT_EQ(rig.window.texts[kBrightnessReadoutId], "151");
    // The lock stays on, its filter back at Auto as the manual one is back at 1200 Hz.
    EXPECT_TRUE(rig.station.lock.enabled);
    EXPECT_EQ(rig.station.lock.settings.lowPassCutoff, kAutomaticLowPass);
    EXPECT_TRUE(rig.window.checks[kLockCheckId]);
    EXPECT_TRUE(rig.window.checks[kLowPassAutoOptionId]);
    EXPECT_FALSE(rig.window.checks[kLowPass1500OptionId]);
    EXPECT_FALSE(rig.window.usable[kSlantSliderId]);
    EXPECT_TRUE(rig.window.checks[kRate11025CommandId]);
    EXPECT_FALSE(rig.window.checks[kRate8000CommandId]);
    EXPECT_EQ(rig.window.statuses.back(), rateResetText(11025));

    // In manual mode the option of the manual chain's filter is the one checked.
    rig.command(ToggleLock{});
    rig.command(ChooseLowPass{800});
    rig.command(ChangeRate{kLowRate});
    EXPECT_FALSE(rig.station.lock.enabled);
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_TRUE(rig.window.checks[kLowPass1200OptionId]);
    EXPECT_FALSE(rig.window.checks[kLowPass800OptionId]);
    EXPECT_FALSE(rig.window.checks[kLowPassAutoOptionId]);
    EXPECT_FALSE(rig.window.usable[kLowPassAutoOptionId]);
    EXPECT_TRUE(rig.window.usable[kSlantSliderId]);
}

TEST(SampleRateChange, TwoInARowEndAtTheSecondRate) {
    StationRig rig;
    rig.start();
    rig.command(Transmit{});
    rig.command(ChangeRate{kLowRate});
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(rig.station.state.inputRate, 11025);
    EXPECT_EQ(rig.station.state.outputRate, 11025);
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "capture.open"), 3);
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "capture.disconnect"), 2);
    EXPECT_EQ(rig.sound.inputRates.back(), 11025u);
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "idle");
    // Choosing the rate already in use still resets everything.
    rig.scroll(Setting::contrast, ScrollAction::lineDown);
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(rig.station.state.contrast, 590);
}

// The window's table gives a command for what the operator can click or scroll and none for
// the rest: Enter's and Escape's dialog ids, labels, read-outs and ids it does not know.
TEST(Commands, OnlyClickableControlsGiveACommand) {
    for (int id : {1, 2, 4242, kUnnamedId, kTitleLabelId, kLockIndicatorId, kFrameRateReadoutId}) {
        EXPECT_FALSE(windowCommandOf(id).has_value()) << id;
    }
    const std::pair<int, Setting> bars[] = {
        {kFrameLineSliderId, Setting::frameLines}, {kFrameFineSliderId, Setting::frameSamples},
        {kSlantSliderId, Setting::slant},          {kBrightnessSliderId, Setting::brightness},
        {kContrastSliderId, Setting::contrast},    {kNcoSliderId, Setting::ncoFrequency},
    };
    for (const auto& [id, setting] : bars) {
        const std::optional<StationCommand> command = windowCommandOf(id);
        ASSERT_TRUE(command && std::holds_alternative<Scroll>(*command)) << id;
        EXPECT_EQ(std::get<Scroll>(*command).setting, setting) << id;
    }
    const auto lowPass = windowCommandOf(kLowPassAutoOptionId);
    ASSERT_TRUE(lowPass && std::holds_alternative<ChooseLowPass>(*lowPass));
    EXPECT_EQ(std::get<ChooseLowPass>(*lowPass).cutoff, kAutomaticLowPass);
}

namespace {

// -1 stands for a filter the option leaves as it was.
struct OptionCase {
    int32_t cutoff;
    bool lockOn;
    int32_t manualCutoff;
    int32_t lockCutoff;
};

}  // namespace

class LowPassOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(LowPassOptions, SetTheCutoffOfTheModeInUse) {
    const OptionCase& c = GetParam();
    StationRig rig;
    rig.start();
    rig.station.lock.enabled = c.lockOn;
    rig.station.state.lowPassCutoff = -1;
    rig.station.lock.settings.lowPassCutoff = -1;
    rig.window.calls.clear();
    const size_t mark = rig.log.size();
    runStationCommand(rig.station, ChooseLowPass{c.cutoff});
    EXPECT_EQ(rig.station.state.lowPassCutoff, c.manualCutoff);
    EXPECT_EQ(rig.station.lock.settings.lowPassCutoff, c.lockCutoff);
    EXPECT_THAT(rig.window.calls, IsEmpty());
    EXPECT_THAT(rig.logSince(mark), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(All, LowPassOptions,
                         testing::Values(OptionCase{800, true, 800, 800},
                                         OptionCase{1200, true, 1200, 1200},
                                         OptionCase{1500, true, 1500, 1500},
                                         OptionCase{kAutomaticLowPass, true, -1, kAutomaticLowPass},
                                         OptionCase{800, false, 800, -1},
                                         OptionCase{1200, false, 1200, -1},
                                         OptionCase{1500, false, 1500, -1},
                                         OptionCase{kAutomaticLowPass, false, -1, -1}));

TEST(Commands, VideoButtonsOpenTheCaptureDialogs) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(ChooseVideoSource{});
    rig.command(ChooseVideoFormat{});
    EXPECT_THAT(rig.logSince(mark), ElementsAre("capture.sourceDialog", "capture.formatDialog"));

    rig.station.ports.capture = nullptr;
    rig.command(ChooseVideoSource{});
    rig.command(ChangeRate{kLowRate});
    EXPECT_EQ(rig.station.state.inputRate, 8000);
}

TEST(Commands, HelpBox) {
    StationRig rig;
    rig.start();
    rig.command(ShowHelp{});
    ASSERT_EQ(rig.window.boxes.size(), 1u);
    EXPECT_EQ(rig.window.boxes[0].first, "HELP notes");
    const std::string& text = rig.window.boxes[0].second;
    // Numbered lines, each ended by CR LF, and one blank after the last.
    EXPECT_TRUE(text.starts_with("1. ")) << text;
    EXPECT_TRUE(text.ends_with(".\r\n ") || text.ends_with("focus\r\n ")) << text;
    for (const char* names : {"built-in loopback cable", "LOCK", "Searching", "Keyboard",
                              "ADJUST INPUT (Input menu)"}) {
        EXPECT_NE(text.find(names), std::string::npos) << names;
    }
    // Nothing of a machine this station does not run on.
    for (const char* foreign : {"fastCPU", "external cable", "KORAx", "main program"}) {
        EXPECT_EQ(text.find(foreign), std::string::npos) << foreign;
    }
}

TEST(Commands, AboutBox) {
    StationRig rig;
    rig.start();
    rig.command(ShowAbout{});
    ASSERT_EQ(rig.window.boxes.size(), 1u);
    EXPECT_EQ(rig.window.boxes[0].first, "KORA Sender/Viewer");
    EXPECT_EQ(rig.window.boxes[0].second,
              std::string("Narrow Bandwidth Monochrome TV transmitter/viewer, FM subcarrier\r\n"
                          "\r\nkora ") +
                  KORA_VERSION);
}

TEST(Commands, ExitClosesTheWindowAndStoppingQuits) {
    StationRig rig;
    rig.start();
    rig.command(Exit{});
    EXPECT_EQ(rig.window.closes, 1);
    EXPECT_EQ(rig.window.quits, 0);
    EXPECT_EQ(rig.inputState(), "recording");
    stopStation(rig.station);
    EXPECT_EQ(rig.window.quits, 1);
    EXPECT_EQ(rig.inputState(), "closed");
}

TEST(OwnMessages, StatusTextIsShown) {
    StationRig rig;
    rig.start();
    rig.deliver(StatusText{"Using the loopback cable"});
    EXPECT_THAT(rig.window.statuses, ElementsAre("Using the loopback cable"));
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "idle");
}
