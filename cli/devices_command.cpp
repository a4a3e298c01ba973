// SPDX-License-Identifier: GPL-3.0-or-later
// kora devices: the sound server's sources and sinks, the defaults marked.
#include <cstdio>

#include "adapters/pulse/pulse_devices.h"
#include "cli/commands.h"
#include "cli/headless_options.h"

namespace {

// Asks the sound server for its devices and prints them as two lists, sources before sinks.
// Arguments are checked before the server is asked, and standard output gets nothing unless the
// listing succeeded.
void printDevices(const char* title, const std::vector<SoundDevice>& devices) {
    std::printf("%s\n", title);
    if (devices.empty()) std::printf("  (none)\n");
    for (const SoundDevice& device : devices) {
        // The mark takes one column either way, so the names line up whether or not a device is
        // the default.
        std::printf("%s %s", device.isDefault ? "*" : " ", device.name.c_str());
        if (!device.description.empty()) std::printf("  (%s)", device.description.c_str());
        std::printf("%s\n", device.isMonitor ? "  [monitor]" : "");
    }
}

}  // namespace

int runDevices(const CommandArgs& args) {
    ParsedOptions parsed;
    std::string error;
    if (!parseOptions(args, {}, parsed, error)) return usageFailure("devices", error);
    if (!parsed.positional.empty()) {
        return usageFailure("devices", "unexpected argument \"" + parsed.positional[0] + "\"");
    }
    SoundDeviceList devices;
    if (!listPulseDevices(devices, std::chrono::milliseconds(3000), error)) {
        std::fprintf(stderr, "kora devices: %s\n", error.c_str());
        // The arguments were good by here, so a failed listing has its own exit status instead of
        // going through usageFailure.
        return kExitSoundLost;
    }
    printDevices("Sources (--input-device NAME), * = default:", devices.sources);
    printDevices("Sinks (--output-device NAME), * = default:", devices.sinks);
    return kExitOk;
}
