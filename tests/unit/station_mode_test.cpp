// The mode the station is in, as the window shows it: the mode button held down, the rate item
// checked, and the status line naming the mode chosen or what a rate command reset.
#include "station/station_mode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "station/control_ids.h"
#include "station_fakes.h"

using station_fakes::StationRig;

namespace {

struct ModeCase {
    int command;
    StationMode mode;
    int heldDown;
    const char* input;
    const char* output;
};

}  // namespace

TEST(StationMode, EachModeButtonIsHeldDownAloneAndNamedOnTheStatusLine) {
    const ModeCase cases[] = {
        {kTransmitButtonId, StationMode::transmit, kTransmitButtonId, "closed", "playing"},
        {kTxRxButtonId, StationMode::transmitAndReceive, kTxRxButtonId, "recording", "playing"},
        {kReceiveButtonId, StationMode::receive, kReceiveButtonId, "recording", "closed"},
    };
    for (const ModeCase& c : cases) {
        StationRig rig;
        rig.start();
        // From every other mode first, so that a button left down would show.
        for (int other : {kTxRxButtonId, kTransmitButtonId, kReceiveButtonId}) {
            if (other != c.command) rig.command(other);
        }
        rig.command(c.command);
        EXPECT_EQ(rig.station.mode, c.mode);
        for (int button : {kTransmitButtonId, kReceiveButtonId, kTxRxButtonId}) {
            EXPECT_EQ(rig.window.checks[button], button == c.heldDown)
                << "button " << button << " after command " << c.command;
        }
        EXPECT_EQ(rig.window.statuses.back(), modeStatusText(c.mode));
        // The buttons tell the truth about the streams.
        EXPECT_EQ(rig.inputState(), c.input) << c.command;
        EXPECT_EQ(rig.outputState(), c.output) << c.command;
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
    rig.command(kTransmitButtonId);
    ASSERT_GE(rig.window.statuses.size(), 2u);
    EXPECT_EQ(rig.window.statuses.front(), modeStatusText(StationMode::transmit));
    EXPECT_TRUE(rig.window.statuses.back().starts_with("Sound output could not be opened"))
        << rig.window.statuses.back();
}

TEST(StationMode, RateCommandResetsToReceiveAndSaysSo) {
    StationRig rig;
    rig.start();
    EXPECT_TRUE(rig.window.checks[kRate8000CommandId]);
    EXPECT_FALSE(rig.window.checks[kRate11025CommandId]);
    rig.command(kTxRxButtonId);
    // The same rate again still resets: the status line says so, not only the other rate.
    for (int command : {kRate8000CommandId, kRate11025CommandId, kRate8000CommandId}) {
        rig.command(command);
        const int rate = command == kRate8000CommandId ? 8000 : 11025;
        EXPECT_EQ(rig.station.state.inputRate, rate);
        EXPECT_EQ(rig.window.checks[kRate8000CommandId], rate == 8000);
        EXPECT_EQ(rig.window.checks[kRate11025CommandId], rate == 11025);
        EXPECT_TRUE(rig.window.checks[kReceiveButtonId]);
        EXPECT_FALSE(rig.window.checks[kTxRxButtonId]);
        const std::string said = rig.window.statuses.back();
        EXPECT_EQ(said, rateResetText(rate));
        EXPECT_NE(said.find(std::to_string(rate)), std::string::npos) << said;
        EXPECT_NE(said.find("reset"), std::string::npos) << said;
        EXPECT_NE(said.find("receives"), std::string::npos) << said;
    }
}
