// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's watch on its devices: a device in use that the server stops listing is
// named once on the status line, and when it is listed again the station says so and opens it
// at once, in the mode it was in.
#include "app/sound_devices_control.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSettings>
#include <cstdlib>

#include "station/sound_device_change.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/recording_station_window.h"

namespace {

SoundDeviceList serverDevices(bool withUsb) {
    SoundDeviceList list;
    list.sources.push_back({"builtin.analog", "Built-in Audio", true, false});
    list.sinks.push_back({"builtin.sink", "Built-in Audio", true, false});
    if (withUsb) list.sources.push_back({"usb.mono", "USB Sound Device", false, false});
    return list;
}

}  // namespace

TEST(SoundDevicesControl, NamesADeviceThatGoesAndOpensItWhenItIsBack) {
    // No server for the watch of this test: the lists are handed in by hand.
    setenv("PULSE_SERVER", "unix:/nonexistent/kora-test-socket", 1);
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.path()));
    WindowRig rig;
    SwitchableSound sound(std::make_unique<station_fakes::RecordingBackend>(rig.log));
    SettingsFile settings;
    noteSoundDevices(rig.station, SoundDevices{"pulse", "usb.mono", ""});
    SoundDevicesControl control(rig.window, rig.station, sound, settings);
    const auto status = [&] { return rig.widget<QLabel>("statusLine")->toolTip().toStdString(); };
    const std::string before = status();

    control.devicesChanged(serverDevices(true));
    EXPECT_EQ(status(), before);

    // The server loses the device; its stream went with it.
    rig.station.audio.inputStream.reset();
    control.devicesChanged(serverDevices(false));
    const std::string gone =
        "The sound input usb.mono has gone; it is used again when it comes back";
    EXPECT_TRUE(status().ends_with(gone)) << status();
    control.devicesChanged(serverDevices(false));
    EXPECT_TRUE(status().ends_with(gone)) << "said twice: " << status();

    control.devicesChanged(serverDevices(true));
    EXPECT_TRUE(status().ends_with("The sound input usb.mono is there again")) << status();
    ASSERT_NE(rig.input(), nullptr);
    WindowRig::settle();
    EXPECT_TRUE(rig.input()->started);
}
