// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer the station's streams open on, as the window's front end changes it while the
// station runs (ChooseDevices). The headless station has none.
#pragma once

#include <memory>
#include <string>

#include "ports/sound.h"
#include "ports/sound_devices_chooser.h"

class SoundSwitch {
  public:
    virtual ~SoundSwitch() = default;
    // Opens the backend for devices; nullptr with error set when it cannot.
    virtual std::unique_ptr<SoundBackend> open(const SoundDevices& devices, std::string& error) = 0;
    // Streams open on backend from now on; the backend used before is given back, and its
    // streams must be closed before it goes.
    virtual std::unique_ptr<SoundBackend> replace(std::unique_ptr<SoundBackend> backend) = 0;
    // The devices as the status line names them: "the built-in loopback cable", "input
    // usb.mono, output the server's default".
    virtual std::string describe(const SoundDevices& devices) const = 0;
};
