// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the streams to other sound devices (ChooseDevices) keeps the mode: what recorded
// records again, what played plays again, and what was closed stays closed, all on the new
// layer, whose devices the view and the status line then name; devices that cannot be opened
// leave everything as it was, and the status line says why.
#include "station/sound_device_change.h"

#include <gtest/gtest.h>

#include "station_fakes.h"

using station_fakes::RecordingBackend;
using station_fakes::StationRig;

namespace {

// The station's sound layer, switched to a recording backend of its own for any devices but
// those of the backend "gone".
class SwitchingSound : public SoundSwitch, public SoundBackend {
  public:
    explicit SwitchingSound(SoundBackend& first) : current_(&first) {}

    std::unique_ptr<SoundBackend> open(const SoundDevices& devices, std::string& error) override {
        if (devices.backend == "gone") {
            error = "no such device";
            return nullptr;
        }
        return std::make_unique<RecordingBackend>(newLog);
    }
    std::unique_ptr<SoundBackend> replace(std::unique_ptr<SoundBackend> backend) override {
        current_ = backend.get();
        std::swap(owned_, backend);
        return backend;
    }
    std::string describe(const SoundDevices& devices) const override {
        return "input " + devices.input + " of " + devices.backend;
    }
    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        return current_->openInput(rate, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override {
        return current_->openOutput(rate, events);
    }
    std::string lastError() const override { return current_->lastError(); }

    // What the layers opened after the first was left keep on.
    station_fakes::CallLog newLog;

  private:
    SoundBackend* current_;
    std::unique_ptr<SoundBackend> owned_;
};

struct SwitchRig : StationRig {
    SwitchingSound switching{sound};
    SwitchRig() {
        station.ports.sound = &switching;
        station.ports.soundSwitch = &switching;
        noteSoundDevices(station, SoundDevices{"pulse", "", ""});
        start();
    }
    // The streams go before the layer they were opened on.
    ~SwitchRig() { dropSoundStreams(station); }
};

}  // namespace

TEST(SoundDeviceChange, TheModeCarriesOverToTheNewDevices) {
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
        SCOPED_TRACE(static_cast<int>(c.mode));
        SwitchRig rig;
        rig.command(c.command);
        const SoundDevices usb{"pulse", "usb.mono", ""};
        rig.command(ChooseDevices{usb});
        rig.pump();
        EXPECT_EQ(rig.inputState(), c.input);
        EXPECT_EQ(rig.outputState(), c.output);
        // Everything opened since is the new layer's.
        EXPECT_FALSE(rig.switching.newLog.empty());
        EXPECT_EQ(rig.window.view.mode, c.mode);
        EXPECT_EQ(rig.window.view.sound, usb);
        EXPECT_EQ(rig.window.statuses.back(), "Sound: input usb.mono of pulse");
    }
}

TEST(SoundDeviceChange, DevicesThatCannotBeOpenedLeaveTheStreamsAsTheyWere) {
    SwitchRig rig;
    rig.pump();
    ASSERT_EQ(rig.inputState(), "recording");
    const size_t opened = rig.log.size();
    rig.command(ChooseDevices{SoundDevices{"gone", "x", ""}});
    rig.pump();
    EXPECT_EQ(rig.inputState(), "recording");
    EXPECT_EQ(rig.log.size(), opened);
    EXPECT_TRUE(rig.switching.newLog.empty());
    EXPECT_EQ(rig.window.view.sound, (SoundDevices{"pulse", "", ""}));
    EXPECT_EQ(rig.window.statuses.back(), "The sound devices stay as they were: no such device");
    EXPECT_EQ(rig.window.view.messages.back().kind, MessageKind::failure);
}
