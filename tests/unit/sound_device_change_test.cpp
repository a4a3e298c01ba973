// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the streams to another sound layer keeps the mode: what recorded records again, what
// played plays again, and what was closed stays closed, all on the new layer.
#include "station/sound_device_change.h"

#include <gtest/gtest.h>

#include "adapters/qt/control_ids.h"
#include "station_fakes.h"

using station_fakes::RecordingBackend;
using station_fakes::StationRig;

TEST(SoundDeviceChange, TheModeCarriesOverToTheNewLayer) {
    struct Case {
        StationCommand command;
        StationMode mode;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {Receive{}, StationMode::receive, "recording", "closed"},
        {Transmit{}, StationMode::transmit, "closed", "playing"},
        {TransmitAndReceive{}, StationMode::transmitAndReceive, "recording", "playing"},
    };
    for (const Case& c : cases) {
        // The new layer outlives the station that streams through it.
        station_fakes::CallLog newLog;
        RecordingBackend other(newLog);
        StationRig rig;
        rig.start();
        rig.command(c.command);
        dropSoundStreams(rig.station);
        EXPECT_EQ(rig.inputState(), "closed");
        EXPECT_EQ(rig.outputState(), "closed");
        rig.station.ports.sound = &other;
        reopenSoundStreams(rig.station);
        rig.pump();
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(rig.inputState(), c.input);
        EXPECT_EQ(rig.outputState(), c.output);
        // Everything opened since is the new layer's.
        EXPECT_FALSE(newLog.empty());
        EXPECT_EQ(rig.window.view.mode, c.mode);
    }
}
