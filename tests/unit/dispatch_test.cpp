// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher's routing: the window initialisation, the sample-rate change, the commands
// and own handlers, the message boxes and our own messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "adapters/qt/control_ids.h"
#include "station/info_boxes.h"
#include "station/manual_text.h"
#include "station/station_events.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;
using testing::IsEmpty;

// The whole start reaches the window as one view: every bar's range and thumb, the read-outs,
// the lock on with Auto checked, Receive held down and the rate in use.
TEST(WindowInitialisation, PublishesTheStartValuesAsOneView) {
    StationRig rig;
    startStation(rig.station);
    // A whole StationView is compared, so a field the start sets differently fails here even if no
    // line below names it.
    StationView expected;
    expected.mode = StationMode::receive;
    expected.rate = 8000;
    expected.lockOn = true;
    expected.averaging = false;
    // With the lock on, the checked option is the lock's filter, which starts at Auto; the manual
    // chain's own cutoff is separate.
    expected.lowPass = kAutomaticLowPass;
    expected.lockText = "Searching";
    // The first read-out is the frame rate, 8000 / 5760 = 1.389. The slant reads 0 while its bar
    // stands at 863, so that read-out is not the thumb position.
    expected.readouts = {"1.389", "0", "151", "590", "1700"};
    // Each bar is given as lowest value, highest value and thumb.
    expected.bar(Setting::frameLines) = {5600, 5900, 5760};
    expected.bar(Setting::frameSamples) = {5600, 5900, 5760};
    expected.bar(Setting::brightness) = {0, 512, 151};
    expected.bar(Setting::slant) = {850, 873, 863};
    expected.bar(Setting::contrast) = {0, 1024, 590};
    expected.bar(Setting::ncoFrequency) = {1000, 3500, 1700};
    // Taken from the station itself, since the test does not prescribe a folder.
    expected.captureFolder = rig.station.view.captureFolder;
    expected.capturePng = false;
    // Off until a front end turns it on: the window does, the command line does not.
    expected.autoSave = false;
    expected.autoSaveSeconds = kDefaultAutoSaveSeconds;
    // A single view means the window never gets to show a half-initialised state.
    ASSERT_EQ(rig.window.views.size(), 1u);
    EXPECT_EQ(rig.window.view, expected);
    const StationState& state = rig.station.state;
    EXPECT_EQ(state.frameLength, 5760);
    EXPECT_EQ(state.lineCount, 60);
    EXPECT_EQ(state.captureCount, 0);
}

TEST(WindowInitialisation, CapsAnOversizedFrameLengthFirst) {
    StationRig rig;
    rig.station.state.frameLength = 50000;
    // The cap is applied by this preparation alone, before any event is handled.
    prepareForEvent(rig.station);
    EXPECT_EQ(rig.station.state.frameLength, 44800);

    rig.start();
    // The second half sends the oversized length through a real event: the finished input buffer
    // is queued again, and its length must already be the capped one.
    rig.station.state.frameLength = 50000;
    rig.finishInput();
    EXPECT_EQ(rig.log.back(), "in.queue A 44800");
}

TEST(SampleRateChange, RunsTheWholeResetAndInitialisesAgain) {
    StationRig rig;
    rig.start();
    // These commands and the capture count move values off their defaults, so that the reset has
    // something visible to undo.
    rig.command(ChooseLowPass{1500});
    rig.scroll(Setting::brightness, ScrollAction::pageDown);
    rig.scroll(Setting::slant, ScrollAction::lineUp);
    rig.station.state.captureCount = 3;
    const size_t mark = rig.log.size();

    rig.command(ChangeRate{kHighRate});
    // The order matters: both sound directions close before either reopens at the new rate, and
    // both input buffers are queued before recording starts.
    EXPECT_THAT(rig.logSince(mark), ElementsAre("in.close", "out.close", "capture.disconnect",
                                                "capture.open", "out.open 11025", "in.open 11025",
                                                "in.queue A 5760", "in.queue B 5760", "in.start"));
    // A reference, so the checks after the second rate change below read the current state too.
    const StationState& state = rig.station.state;
    EXPECT_EQ(state.inputRate, 11025);
    EXPECT_EQ(state.outputRate, 11025);
    EXPECT_EQ(state.frameLength, 5760);
    // The 1500 chosen above is gone as well; the reset does not carry the operator's filter over.
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_EQ(state.slant, 863);
    EXPECT_EQ(state.brightness, 151);
    EXPECT_EQ(state.contrast, 590);
    EXPECT_EQ(state.ncoFrequency, 1700);
    EXPECT_EQ(state.captureCount, 0);
    const StationView& view = rig.window.view;
    // The frame length is back at 5760 while the rate is higher: 11025 / 5760 = 1.914.
    EXPECT_EQ(view.readouts.frameRate, "1.914");
    EXPECT_EQ(view.readouts.slant, "0");
    EXPECT_EQ(view.readouts.brightness, "151");
    EXPECT_EQ(view.bar(Setting::brightness).thumb, 151);
    EXPECT_EQ(view.bar(Setting::slant).thumb, 863);
    // The lock stays on, its filter back at Auto as the manual one is back at 1200 Hz.
    EXPECT_TRUE(rig.station.lock.enabled);
    EXPECT_EQ(rig.station.lock.settings.lowPassCutoff, kAutomaticLowPass);
    EXPECT_TRUE(view.lockOn);
    EXPECT_EQ(view.lowPass, kAutomaticLowPass);
    EXPECT_EQ(view.rate, 11025);
    EXPECT_EQ(rig.window.statuses.back(), rateResetText(11025));

    // In manual mode the option of the manual chain's filter is the one checked.
    rig.command(ToggleLock{});
    // With the lock off this sets the manual cutoff to 800, which the next rate change must put
    // back to 1200.
    rig.command(ChooseLowPass{800});
    rig.command(ChangeRate{kLowRate});
    // A rate change resets the filters but keeps the mode: the lock that was switched off stays
    // off.
    EXPECT_FALSE(rig.station.lock.enabled);
    EXPECT_EQ(state.lowPassCutoff, 1200);
    EXPECT_FALSE(rig.window.view.lockOn);
    EXPECT_EQ(rig.window.view.lowPass, 1200);
}

TEST(SampleRateChange, TwoInARowEndAtTheSecondRate) {
    StationRig rig;
    rig.start();
    // Starting from a transmission makes the first change interrupt a running output; by the end
    // the output must be idle and the input recording again.
    rig.command(Transmit{});
    rig.command(ChangeRate{kLowRate});
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(rig.station.state.inputRate, 11025);
    EXPECT_EQ(rig.station.state.outputRate, 11025);
    // One open comes from the start and one from each rate change. The start has nothing to
    // disconnect, which leaves two disconnects.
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
    // Each of these must give no command at all, rather than one that does nothing.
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
        // The has-value test comes first, because an empty optional must not be dereferenced.
        ASSERT_TRUE(command && std::holds_alternative<Scroll>(*command)) << id;
        EXPECT_EQ(std::get<Scroll>(*command).setting, setting) << id;
    }
    const auto lowPass = windowCommandOf(kLowPassAutoOptionId);
    ASSERT_TRUE(lowPass && std::holds_alternative<ChooseLowPass>(*lowPass));
    // Auto travels as an ordinary cutoff value inside ChooseLowPass, not as a command of its own.
    EXPECT_EQ(std::get<ChooseLowPass>(*lowPass).cutoff, kAutomaticLowPass);
}

namespace {

// -1 stands for a filter the option leaves as it was.
struct OptionCase {
    // The option chosen and the mode it is chosen in, followed by the cutoffs expected afterwards
    // in the manual chain and in the lock.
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
    // Both filters start at -1, which no option sets, so a filter the command leaves alone can be
    // told from one it writes.
    rig.station.state.lowPassCutoff = -1;
    rig.station.lock.settings.lowPassCutoff = -1;
    const size_t mark = rig.log.size();
    runStationCommand(rig.station, ChooseLowPass{c.cutoff});
    EXPECT_EQ(rig.station.state.lowPassCutoff, c.manualCutoff);
    EXPECT_EQ(rig.station.lock.settings.lowPassCutoff, c.lockCutoff);
    // The option checked is the filter of the mode in use.
    EXPECT_EQ(rig.window.view.lowPass, c.lockOn ? c.lockCutoff : c.manualCutoff);
    // Choosing a filter touches no device: nothing is closed, reopened or queued.
    EXPECT_THAT(rig.logSince(mark), IsEmpty());
}

// With the lock on, a fixed cutoff goes to both filters, so 800 gives 800 and 800, while Auto
// reaches only the lock. With the lock off, 800 changes the manual filter alone and Auto changes
// nothing, because the manual chain has no automatic filter.
INSTANTIATE_TEST_SUITE_P(All, LowPassOptions,
                         testing::Values(OptionCase{800, true, 800, 800},
                                         OptionCase{1200, true, 1200, 1200},
                                         OptionCase{1500, true, 1500, 1500},
                                         OptionCase{kAutomaticLowPass, true, -1, kAutomaticLowPass},
                                         OptionCase{800, false, 800, -1},
                                         OptionCase{1200, false, 1200, -1},
                                         OptionCase{1500, false, 1500, -1},
                                         OptionCase{kAutomaticLowPass, false, -1, -1}));

// The lock's receiver learns of a changed setting as the command is given, not with the next
// buffer: the filter, the averaging and the trims it lays the picture out with.
TEST(LockSettings, TheReceiverIsToldAtOnceWhenASettingChanges) {
    StationRig rig;
    rig.start();
    // A finished input buffer comes first, so that there is a receiver to look at.
    rig.finishInput();
    ASSERT_NE(rig.station.lock.receiver, nullptr);
    const LineLockReceiver& receiver = *rig.station.lock.receiver;
    EXPECT_EQ(receiver.settings().lowPassCutoff, kAutomaticLowPass);

    rig.command(ChooseLowPass{800});
    EXPECT_EQ(receiver.settings().lowPassCutoff, 800);
    // The status is checked as well as the settings: the new filter is in effect although no
    // further buffer has arrived.
    EXPECT_EQ(receiver.status().lowPass, 800);
    rig.command(ToggleAveraging{});
    EXPECT_EQ(receiver.settings().averageFrames, 4);
    rig.scroll(Setting::brightness, ScrollAction::pageDown);
    rig.scroll(Setting::contrast, ScrollAction::lineUp);
    // A page step down adds 10, from 151 to 161, and a line step up takes 1 away, from 590 to 589.
    // Up lowers a bar's value.
    EXPECT_EQ(receiver.settings().trims.brightness, 161);
    EXPECT_EQ(receiver.settings().trims.contrast, 589);
    // A setting of the manual chain alone leaves the receiver as it is.
    rig.scroll(Setting::ncoFrequency, ScrollAction::lineDown);
    EXPECT_EQ(receiver.settings().trims.brightness, 161);
    // The same object must still be in place: changed settings are handed to the running receiver,
    // not to a new one.
    EXPECT_EQ(rig.station.lock.receiver.get(), &receiver);
}

// The front end's own dialogs are opened through the station like every other command, and a
// station without them (the headless one) does nothing.
TEST(Commands, TheSoundDevicesAndRadioItemsOpenTheFrontEndsDialogs) {
    // One object stands in for both dialogs, so a single list records which was asked and in what
    // order. Returning nullopt reports that nothing was chosen.
    struct Dialogs : SoundDevicesChooser, RadioChooser {
        std::optional<SoundDevices> chooseSoundDevices() override {
            asked.push_back("devices");
            return std::nullopt;
        }
        std::optional<RadioChoice> chooseRadio() override {
            asked.push_back("radio");
            return std::nullopt;
        }
        std::vector<std::string> asked;
    };
    StationRig rig;
    rig.start();
    // Neither port is set yet, so these two clicks must pass without effect.
    rig.click(kSoundDevicesCommandId);
    rig.click(kRadioCommandId);
    Dialogs dialogs;
    rig.station.ports.devices = &dialogs;
    rig.station.ports.radio = &dialogs;
    rig.click(kRadioCommandId);
    rig.click(kSoundDevicesCommandId);
    // Exactly two entries, in the order of the later clicks: the earlier ones were dropped, not
    // kept until a dialog became available.
    EXPECT_THAT(dialogs.asked, ElementsAre("radio", "devices"));
}

TEST(Commands, VideoButtonsOpenTheCaptureDialogs) {
    StationRig rig;
    rig.start();
    const size_t mark = rig.log.size();
    rig.command(ChooseVideoSource{});
    rig.command(ChooseVideoFormat{});
    EXPECT_THAT(rig.logSince(mark), ElementsAre("capture.sourceDialog", "capture.formatDialog"));

    // The capture port may be null. Both the dialog command and the whole rate reset, which
    // otherwise disconnects and reopens the capture, have to get through without it.
    rig.station.ports.capture = nullptr;
    rig.command(ChooseVideoSource{});
    rig.command(ChangeRate{kLowRate});
    EXPECT_EQ(rig.station.state.inputRate, 8000);
}

TEST(Commands, HelpIsTheManualPagesSectionsInTheHelpsOrder) {
    StationRig rig;
    rig.start();
    rig.command(ShowHelp{});
    // The help goes to the window as a list of sections and never appears as a message box.
    EXPECT_TRUE(rig.window.boxes.empty());
    EXPECT_EQ(rig.window.helpCaption, "Help");
    std::vector<std::string> titles;
    for (const HelpSection& section : rig.window.help) titles.push_back(section.title);
    EXPECT_THAT(titles, ElementsAre("Getting started", "The lock", "The window's controls",
                                    "The Monitor", "The radio", "The command line"));
    // Each is the manual page's text as it is, not a copy of it.
    const std::vector<HelpSection> manual = manualSections(kManualText);
    // Only the texts are compared with the manual's, as the help gives its sections titles and an
    // order of its own.
    for (const HelpSection& section : rig.window.help) {
        EXPECT_TRUE(std::ranges::any_of(manual, [&](const HelpSection& page) {
            return page.text == section.text;
        })) << section.title;
        EXPECT_FALSE(section.text.empty()) << section.title;
    }
    std::string all;
    for (const HelpSection& section : rig.window.help) all += section.text;
    // The phrases are searched for literally in the joined text. One contains the manual's line
    // break, so rewrapping that paragraph breaks the match even when the words stay the same.
    for (const char* told : {"loopback cable", "Searching", "Ctrl+Q", "F1", "Escape", "Ctrl+W",
                             "Enter presses\nnothing", "Push-to-talk", "kora --help"}) {
        EXPECT_NE(all.find(told), std::string::npos) << told;
    }
    for (const char* foreign : {"fastCPU", "KORAx", "main program", "HELP notes"}) {
        EXPECT_EQ(all.find(foreign), std::string::npos) << foreign;
    }
}

TEST(Commands, ManualSectionsSplitAtTheirHeadings) {
    // The sample covers the splitting rules: a heading is a line without lower-case letters, so
    // "Not a HEADING" stays text, and FILES counts as one although no blank line precedes it.
    const std::vector<HelpSection> sections = manualSections(
        "FIRST PART\nOne line,\n  a term  and its description\n\n\nSECOND\n\nText after a gap."
        "\n\nNot a HEADING\nFILES\n");
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].title, "FIRST PART");
    // Blank lines around a section's text are dropped and a single newline ends it; blank lines
    // and indentation inside are kept.
    EXPECT_EQ(sections[0].text, "One line,\n  a term  and its description\n");
    EXPECT_EQ(sections[1].title, "SECOND");
    EXPECT_EQ(sections[1].text, "Text after a gap.\n\nNot a HEADING\n");
    EXPECT_EQ(sections[2].title, "FILES");
    // A heading with nothing after it still yields a section, with an empty text.
    EXPECT_EQ(sections[2].text, "");
}

TEST(Commands, AboutNamesTheVersionTheLicenceAndTheLibraries) {
    StationRig rig;
    rig.start();
    rig.command(ShowAbout{});
    ASSERT_EQ(rig.window.boxes.size(), 1u);
    EXPECT_EQ(rig.window.boxes[0].first, "About kora");
    const std::string& text = rig.window.boxes[0].second;
    EXPECT_TRUE(text.starts_with(std::string("kora ") + KORA_VERSION + "\n\n")) << text;
    // Most entries stop after the major version, so a minor update of a library does not fail the
    // test.
    for (const char* named : {"GPL-3.0-or-later", "Qt 6.", "PulseAudio ", "GStreamer 1.",
                              "libsndfile 1.", "libsoxr 0.", "Hamlib "}) {
        EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
    }
    // The search is case-sensitive: the lower-case name at the start of the text is fine, the
    // upper-case one is not.
    EXPECT_EQ(text.find("KORA"), std::string::npos) << text;
}

TEST(Commands, ExitClosesTheWindowAndStoppingQuits) {
    StationRig rig;
    rig.start();
    rig.command(Exit{});
    // Exit only asks the window to close. Recording goes on and nothing quits until stopStation
    // runs, which closes the input and then accounts for the one quit.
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
    // The list holds this text alone, so the start itself puts up no status.
    EXPECT_THAT(rig.window.statuses, ElementsAre("Using the loopback cable"));
    // Showing a status leaves the sound as it was in both directions.
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.outputState(), "idle");
}
