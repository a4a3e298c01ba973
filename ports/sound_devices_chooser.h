// SPDX-License-Identifier: GPL-3.0-or-later
// The sound devices the station streams through, and where it asks the operator for them: the
// window's front end shows its dialog and gives what is chosen (nothing when cancelled). The
// headless station has none.
#pragma once

#include <optional>
#include <string>

struct SoundDevices {
    // The backend by its name in the front end's list of them: "pulse", "loopback", ...
    std::string backend;
    // The backend's input and output devices by name; empty for its default.
    std::string input;
    std::string output;
    bool operator==(const SoundDevices&) const = default;
};

class SoundDevicesChooser {
  public:
    virtual ~SoundDevicesChooser() = default;
    virtual std::optional<SoundDevices> chooseSoundDevices() = 0;
};
