// SPDX-License-Identifier: GPL-3.0-or-later
// Where the station asks the operator which sound devices to use: the window's front end shows
// its dialog and moves the station to what is chosen. The headless station has none.
#pragma once

class SoundDevicesChooser {
  public:
    virtual ~SoundDevicesChooser() = default;
    virtual void chooseSoundDevices() = 0;
    // Moves the station to the built-in loopback cable, remembered as the sound devices are.
    virtual void useLoopbackCable() {}
};
