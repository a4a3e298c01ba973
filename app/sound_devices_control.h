// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's Sound devices: the dialog behind the Input menu's item, the server's
// device list kept up to date by a watch on its own connection (each list handed to the
// window's thread by a queued call), the station moved to the devices chosen and those
// remembered. A device in use that the server loses is named on the status line, and named
// again when it is back, when the station opens it again.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "adapters/pulse/pulse_device_watch.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/settings_file.h"
#include "adapters/qt/sound_devices_dialog.h"
#include "app/switchable_sound.h"
#include "ports/sound_devices_chooser.h"
#include "station/station.h"

class SoundDevicesControl : public SoundDevicesChooser {
  public:
    SoundDevicesControl(MainWindow& window, Station& station, SwitchableSound& sound,
                        SettingsFile& settings, const SoundDevicesChoice& inUse);
    ~SoundDevicesControl() override;

    // The menu item: the dialog, and the devices chosen in it used at once.
    void chooseSoundDevices() override;
    // The offer beside the status line: the cable, with the devices kept for the dialog.
    void useLoopbackCable() override;
    // A list from the server, on the window's thread.
    void devicesChanged(const SoundDeviceList& devices);
    // Moves the station to these devices; false when they cannot be opened (the status line
    // says why) and the station stays where it was.
    bool use(const SoundDevicesChoice& choice);

  private:
    void watch();
    void noteDevice(bool listed, const std::string& name, const char* what, bool& missing);

    MainWindow& window_;
    Station& station_;
    SwitchableSound& sound_;
    SettingsFile& settings_;
    SoundDevicesChoice inUse_;
    std::optional<SoundDeviceList> latest_;
    bool inputMissing_ = false;
    bool outputMissing_ = false;
    QPointer<SoundDevicesDialog> dialog_;
    // Queued lists go to this object, so none arrives once it has gone.
    QObject receiver_;
    // Last, so that it stops before anything it calls goes.
    std::unique_ptr<PulseDeviceWatch> watch_;
};
