// SPDX-License-Identifier: GPL-3.0-or-later
// The mode the station is in, as its view shows it: the mode (the button held down), the rate, and
// the status line naming the mode at the start, the mode chosen or what a rate command reset, and
// telling the truth when a stream the mode needs fails.
#include "station/station_mode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/recovering_rig.h"

using station_fakes::RecoveringRig;
using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

struct ModeCase {
    StationCommand command;
    StationMode mode;
    const char* input;
    const char* output;
};

// A camera preview that finds no camera and says so as it opens, through the station's queue
// as the window's does.
class CameraLessPreview : public CapturePreview {
  public:
    explicit CameraLessPreview(EventSink& events) : events_(events) {}
    void open() override {
        events_.post(StatusText{"No camera found: the TX screen shows the test picture",
                                MessageKind::failure});
    }
    void disconnect() override {}
    void showSourceDialog() override {}
    void showFormatDialog() override {}

  private:
    EventSink& events_;
};

// The streams the mode shown needs are running: the input recording, the output playing.
bool shownModeRuns(const RecoveringRig& rig, StationMode shown) {
    const bool receives = shown != StationMode::transmit;
    const bool transmits = shown != StationMode::receive;
    return (!receives || rig.inputState() == "recording") &&
           (!transmits || rig.outputState() == "playing");
}

}  // namespace

// The station window starts naming the mode, and what the start itself reports comes after it.
TEST(StationMode, TheStartNamesTheModeBeforeWhatTheStartReports) {
    StationRig rig;
    CameraLessPreview preview(rig.events);
    rig.station.ports.capture = &preview;
    rig.sound.failOutput = true;
    startStationNamingMode(rig.station);
    rig.pump();
    EXPECT_THAT(
        rig.window.statuses,
        ElementsAre("Mode: Receive", "No camera found: the TX screen shows the test picture",
                    "Sound output could not be opened: device busy"));
    EXPECT_EQ(rig.window.view.mode, StationMode::receive);
    EXPECT_EQ(rig.inputState(), "recording");
}

TEST(StationMode, EachModeIsShownAndNamedOnTheStatusLine) {
    const ModeCase cases[] = {
        {Transmit{}, StationMode::transmit, "closed", "playing"},
        {TransmitAndReceive{}, StationMode::transmitAndReceive, "recording", "playing"},
        {Receive{}, StationMode::receive, "recording", "closed"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(modeStatusText(c.mode));
        StationRig rig;
        rig.start();
        // From every other mode first, so that a mode left shown would show.
        for (const ModeCase& other : cases) {
            if (other.mode != c.mode) rig.command(other.command);
        }
        rig.command(c.command);
        EXPECT_EQ(rig.station.mode, c.mode);
        EXPECT_EQ(rig.window.view.mode, c.mode);
        EXPECT_EQ(rig.window.statuses.back(), modeStatusText(c.mode));
        // The mode shown tells the truth about the streams.
        EXPECT_EQ(rig.inputState(), c.input);
        EXPECT_EQ(rig.outputState(), c.output);
    }
}

TEST(StationMode, ModeTextsNameTheirButton) {
    EXPECT_EQ(modeStatusText(StationMode::receive), "Mode: Receive");
    EXPECT_EQ(modeStatusText(StationMode::transmit), "Mode: Transmit");
    EXPECT_TRUE(modeStatusText(StationMode::transmitAndReceive).starts_with("Mode: TX+RX"));
}

// A device that cannot be opened is reported after the mode, so that the latest line is the
// failure, not a mode that does not run.
TEST(StationMode, AFailureToOpenIsTheLatestNotice) {
    StationRig rig;
    rig.start();
    rig.sound.failOutput = true;
    rig.command(Transmit{});
    ASSERT_GE(rig.window.statuses.size(), 2u);
    EXPECT_EQ(rig.window.statuses.front(), modeStatusText(StationMode::transmit));
    EXPECT_TRUE(rig.window.statuses.back().starts_with("Sound output could not be opened"))
        << rig.window.statuses.back();
}

TEST(StationMode, RateCommandResetsToReceiveAndSaysSo) {
    StationRig rig;
    rig.start();
    EXPECT_EQ(rig.window.view.rate, 8000);
    rig.command(TransmitAndReceive{});
    // The same rate again still resets: the status line says so, not only the other rate.
    for (int rate : {8000, 11025, 8000}) {
        rig.command(ChangeRate{rate});
        EXPECT_EQ(rig.station.state.inputRate, rate);
        EXPECT_EQ(rig.window.view.rate, rate);
        EXPECT_EQ(rig.window.view.mode, StationMode::receive);
        const std::string said = rig.window.statuses.back();
        EXPECT_EQ(said, rateResetText(rate));
        EXPECT_NE(said.find(std::to_string(rate)), std::string::npos) << said;
        EXPECT_NE(said.find("reset"), std::string::npos) << said;
        EXPECT_NE(said.find("receives"), std::string::npos) << said;
    }
}

// Every way a stream the mode needs can fail, in the window (which retries): the button held
// down is the mode the station is in, and a mode whose streams do not run stays held down only
// while the status line says the station is trying to get them back.
TEST(StationMode, ButtonsAndStatusTellTheTruthWhenAStreamFails) {
    using Then = void (*)(RecoveringRig&);
    struct StreamFailure {
        const char* path;
        StationCommand chosen;
        bool inputFails, outputFails;  // as the mode is chosen
        Then then;
        StationMode shown;
        const char* latest;
        const char* input;
        const char* output;
    };
    const Then nothing = [](RecoveringRig&) {};
    const StreamFailure paths[] = {
        {"Transmit: the output cannot be opened", Transmit{}, false, true, nothing,
         StationMode::transmit,
         "Sound output could not be opened, trying again in 0.5 s: device busy", "closed",
         "closed"},
        {"Receive: the input cannot be opened", Receive{}, true, false, nothing,
         StationMode::receive,
         "Sound input could not be opened, trying again in 0.5 s: device busy", "closed", "closed"},
        {"TX+RX: the output cannot be opened", TransmitAndReceive{}, false, true, nothing,
         StationMode::transmitAndReceive,
         "Sound output could not be opened, trying again in 0.5 s: device busy", "recording",
         "closed"},
        {"TX+RX: the output is lost", TransmitAndReceive{}, false, false,
         [](RecoveringRig& rig) { rig.lose(SoundDirection::output, "The sound server went away"); },
         StationMode::transmitAndReceive,
         "Sound output lost, trying again in 0.5 s: The sound server went away", "recording",
         "closed"},
        {"Transmit: the output is lost and opening it keeps failing", Transmit{}, false, false,
         [](RecoveringRig& rig) {
             rig.lose(SoundDirection::output, "The sound server went away");
             rig.sound.failOutput = true;
             rig.passPause();
             rig.passPause();
         },
         StationMode::transmit,
         "Sound output could not be opened, trying again in 2 s: device busy", "closed", "closed"},
        {"Receive: the input is lost and comes back", Receive{}, false, false,
         [](RecoveringRig& rig) {
             rig.lose(SoundDirection::input, "The recording device went away");
             rig.passPause();
         },
         StationMode::receive, "Sound input is back", "recording", "closed"},
        {"TX+RX: the output device goes and comes back", TransmitAndReceive{}, false, false,
         [](RecoveringRig& rig) {
             rig.lose(SoundDirection::output, "The playback device went away");
             rig.sound.failOutput = true;
             rig.passPause();
             rig.sound.failOutput = false;
             rig.passPause();
         },
         StationMode::transmitAndReceive, "Sound output is back", "recording", "playing"},
        {"Transmit: the radio stops the transmission", Transmit{}, false, false,
         [](RecoveringRig& rig) { rig.radioStops("The radio cannot be keyed: no answer"); },
         StationMode::receive, "The radio cannot be keyed: no answer; receiving again", "recording",
         "closed"},
        {"TX+RX: the radio stops the transmission", TransmitAndReceive{}, false, false,
         [](RecoveringRig& rig) { rig.radioStops("The maximum transmit time was reached"); },
         StationMode::receive, "The maximum transmit time was reached; receiving again",
         "recording", "closed"},
    };
    for (const StreamFailure& path : paths) {
        SCOPED_TRACE(path.path);
        RecoveringRig rig;
        rig.start();
        rig.sound.failInput = path.inputFails;
        rig.sound.failOutput = path.outputFails;
        rig.command(path.chosen);
        path.then(rig);

        EXPECT_EQ(rig.window.view.mode, path.shown);
        EXPECT_EQ(rig.station.mode, path.shown);
        ASSERT_FALSE(rig.window.statuses.empty());
        const std::string& latest = rig.window.statuses.back();
        EXPECT_EQ(latest, path.latest);
        EXPECT_EQ(rig.inputState(), path.input);
        EXPECT_EQ(rig.outputState(), path.output);
        if (!shownModeRuns(rig, path.shown)) {
            EXPECT_NE(latest.find("trying again"), std::string::npos) << latest;
        }
    }
}

// The radio ending a TX+RX transmission leaves the reception as it was: the same input stream
// goes on recording, so the picture coming in is not cut.
TEST(StationMode, TheRadioStoppingTxRxKeepsTheInputRecording) {
    RecoveringRig rig;
    rig.start();
    rig.command(TransmitAndReceive{});
    const uint64_t recording = rig.input()->serial();
    const size_t mark = rig.log.size();
    rig.radioStops("The maximum transmit time was reached");
    ASSERT_NE(rig.input(), nullptr);
    EXPECT_EQ(rig.input()->serial(), recording);
    EXPECT_THAT(rig.logSince(mark), ElementsAre("out.close"));
    rig.finishInput();
    EXPECT_EQ(rig.inputState(), "recording");
}
