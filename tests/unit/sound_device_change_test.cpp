// Moving the streams to another sound layer keeps the mode: what recorded records again, what
// played plays again, and what was closed stays closed, all on the new layer.
#include "station/sound_device_change.h"

#include <gtest/gtest.h>

#include "station/control_ids.h"
#include "station_fakes.h"

using station_fakes::RecordingBackend;
using station_fakes::StationRig;

TEST(SoundDeviceChange, TheModeCarriesOverToTheNewLayer) {
    struct Case {
        int mode;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {kReceiveButtonId, "recording", "closed"},
        {kTransmitButtonId, "closed", "playing"},
        {kTxRxButtonId, "recording", "playing"},
    };
    for (const Case& c : cases) {
        // The new layer outlives the station that streams through it.
        station_fakes::CallLog newLog;
        RecordingBackend other(newLog);
        StationRig rig;
        rig.start();
        rig.click(c.mode);
        dropSoundStreams(rig.station);
        EXPECT_EQ(rig.inputState(), "closed");
        EXPECT_EQ(rig.outputState(), "closed");
        rig.station.ports.sound = &other;
        reopenSoundStreams(rig.station);
        rig.pump();
        EXPECT_EQ(rig.inputState(), c.input) << c.mode;
        EXPECT_EQ(rig.outputState(), c.output) << c.mode;
        // Everything opened since is the new layer's.
        EXPECT_FALSE(newLog.empty()) << c.mode;
        EXPECT_TRUE(rig.window.checks[c.mode]);
    }
}
