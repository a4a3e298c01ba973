// SPDX-License-Identifier: GPL-3.0-or-later
// The Sound devices dialog: devices by description with the ones in use marked, the lists
// following the server while the selection stays, a device in use that has gone named, and
// the choice it gives.
#include "adapters/qt/sound_devices_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "tests/support/qt_application.h"

namespace {

SoundDeviceList devices(bool withUsb) {
    SoundDeviceList list;
    list.sources.push_back({"builtin.analog", "Built-in Audio Analog Stereo", true, false});
    list.sources.push_back({"builtin.monitor", "Monitor of Built-in Audio", false, true});
    list.sinks.push_back({"builtin.sink", "Built-in Audio Analog Stereo", true, false});
    if (withUsb) {
        list.sources.push_back({"usb.mono", "USB Sound Device Mono", false, false});
        list.sinks.push_back({"usb.sink", "USB Sound Device Stereo", false, false});
    }
    return list;
}

const std::vector<SoundBackendOption> kBackends = {
    {"pulse", "Sound server devices", true},
    {"loopback", "Built-in loopback cable (the output is fed back to the input)", false},
};

QStringList texts(const QListWidget* list) {
    QStringList all;
    for (int row = 0; row < list->count(); ++row) all << list->item(row)->text();
    return all;
}

}  // namespace

TEST(SoundDevicesDialog, ListsByDescriptionAndMarksTheDevicesInUse) {
    testApplication();
    SoundDevicesDialog dialog(kBackends, {"pulse", "usb.mono", ""}, nullptr);
    dialog.showDevices(devices(true));
    EXPECT_EQ(texts(dialog.inputList()),
              QStringList({"The server's default", "Built-in Audio Analog Stereo (default)",
                           "Monitor of Built-in Audio", "USB Sound Device Mono  \u2190 in use"}));
    // The output in use is the server's default.
    EXPECT_EQ(dialog.outputList()->currentItem()->text(), "The server's default  \u2190 in use");
    EXPECT_EQ(dialog.inputList()->currentItem()->toolTip(), "usb.mono");
    EXPECT_EQ(dialog.missingText(), "");
    EXPECT_EQ(dialog.choice(), (SoundDevices{"pulse", "usb.mono", ""}));
}

TEST(SoundDevicesDialog, FollowsTheServerAndNamesADeviceInUseThatHasGone) {
    testApplication();
    SoundDevicesDialog dialog(kBackends, {"pulse", "usb.mono", "usb.sink"}, nullptr);
    dialog.showDevices(devices(false));
    EXPECT_TRUE(dialog.missingText().contains("input usb.mono"))
        << dialog.missingText().toStdString();
    EXPECT_TRUE(dialog.missingText().contains("output usb.sink"));
    EXPECT_EQ(dialog.inputList()->count(), 3);

    // The operator picks the monitor; the device comes back and the pick stays.
    dialog.inputList()->setCurrentRow(2);
    dialog.showDevices(devices(true));
    EXPECT_EQ(dialog.missingText(), "");
    EXPECT_EQ(dialog.inputList()->count(), 4);
    EXPECT_EQ(dialog.choice().input, "builtin.monitor");
    EXPECT_EQ(dialog.choice().output, "usb.sink");
}

TEST(SoundDevicesDialog, OffersEachBackendAndTheLoopbackCable) {
    testApplication();
    SoundDevicesDialog dialog(kBackends, {"loopback", "", ""}, nullptr);
    ASSERT_NE(dialog.option("pulse"), nullptr);
    EXPECT_EQ(dialog.option("pulse")->text(), "Sound server devices");
    EXPECT_EQ(dialog.findChild<QRadioButton*>("loopbackOption"), dialog.option("loopback"));
    dialog.showDevices(devices(true));
    EXPECT_TRUE(dialog.option("loopback")->isChecked());
    EXPECT_FALSE(dialog.inputList()->isEnabled());
    EXPECT_EQ(dialog.choice(), (SoundDevices{"loopback", "", ""}));
    // Choosing the server's option lists its devices.
    dialog.option("pulse")->setChecked(true);
    EXPECT_TRUE(dialog.inputList()->isEnabled());
    EXPECT_EQ(dialog.choice().backend, "pulse");
    // Nothing is marked in use while the cable is.
    for (const QString& text : texts(dialog.inputList())) EXPECT_FALSE(text.contains("in use"));

    SoundDevicesDialog noServer(kBackends, {"pulse", "", ""}, nullptr);
    noServer.showNoServer("No sound server answered");
    EXPECT_EQ(noServer.choice().backend, "loopback");
    EXPECT_FALSE(noServer.option("pulse")->isEnabled());
    EXPECT_EQ(noServer.missingText(), "No sound server answered");
}
