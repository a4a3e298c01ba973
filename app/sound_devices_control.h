// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's Sound devices: the dialog behind the Input menu's item, with an option
// for each sound backend of the list (headless/sound_backends.h), the server's device list
// kept up to date by a watch on its own connection (each list handed to the window's thread
// by a queued call), and the sound layer the station switches to the devices chosen, which
// are remembered. A device in use that the server loses is named on the status line, and named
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
#include "ports/sound_switch.h"
#include "station/station.h"

class SoundDevicesControl : public SoundDevicesChooser, public SoundSwitch {
  public:
    // The station's view names the devices in use.
    SoundDevicesControl(MainWindow& window, Station& station, SwitchableSound& sound,
                        SettingsFile& settings);
    ~SoundDevicesControl() override;

    // The menu item: the dialog; what is chosen in it, for the station to use.
    std::optional<SoundDevices> chooseSoundDevices() override;
    // A list from the server, on the window's thread.
    void devicesChanged(const SoundDeviceList& devices);

    std::unique_ptr<SoundBackend> open(const SoundDevices& devices, std::string& error) override;
    std::unique_ptr<SoundBackend> replace(std::unique_ptr<SoundBackend> backend) override;
    std::string describe(const SoundDevices& devices) const override;

  private:
    void watch();
    void noteDevice(bool listed, const std::string& name, const char* what, bool& missing);
    const SoundDevices& inUse() const { return station_.view.sound; }

    MainWindow& window_;
    Station& station_;
    SwitchableSound& sound_;
    SettingsFile& settings_;
    // The devices open() opened last, remembered once the station takes them.
    SoundDevices opened_;
    std::optional<SoundDeviceList> latest_;
    bool inputMissing_ = false;
    bool outputMissing_ = false;
    QPointer<SoundDevicesDialog> dialog_;
    // Queued lists go to this object, so none arrives once it has gone.
    QObject receiver_;
    // Last, so that it stops before anything it calls goes.
    std::unique_ptr<PulseDeviceWatch> watch_;
};
