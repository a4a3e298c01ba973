// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/sound_loss.h"

#include <algorithm>
#include <chrono>

#include "adapters/pulse/pulse_devices.h"

namespace {

// The server has just answered or refused the stream: it answers a listing at once or not at
// all.
constexpr std::chrono::milliseconds kListingTimeout{2000};

// True only when a listing arrived and the name is not in it. A failed listing gives false, so
// that a silent server is not reported as a missing device. Only the list for the direction is
// searched: a sink's name given for input counts as lacking.
bool serverLacks(const std::string& device, SoundDirection direction) {
    SoundDeviceList devices;
    std::string error;
    if (!listPulseDevices(devices, kListingTimeout, error)) return false;
    const std::vector<SoundDevice>& offered =
        direction == SoundDirection::input ? devices.sources : devices.sinks;
    return std::none_of(offered.begin(), offered.end(),
                        [&](const SoundDevice& known) { return known.name == device; });
}

}  // namespace

std::string soundLossMessage(const SoundChoice& choice, SoundDirection direction, bool opened) {
    const bool input = direction == SoundDirection::input;
    const std::string& device = input ? choice.inputDevice : choice.outputDevice;
    const std::string what = input ? "input" : "output";
    // The listing comes last because it asks the server and may take until its timeout; the
    // loopback and a default device, whose name is empty, never need it.
    if (choice.kind != AudioKind::loopback && !device.empty() && serverLacks(device, direction)) {
        if (opened) return "the " + what + " device \"" + device + "\" went away; stopped";
        return "no such " + what + " device \"" + device + "\" (kora devices lists the " +
               (input ? "sources" : "sinks") + "); stopped";
    }
    // Also covers a named device that the server still lists, or whose listing failed.
    return "the sound " + what + (opened ? " was lost" : " could not be opened") + "; stopped";
}
