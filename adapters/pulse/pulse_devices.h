// SPDX-License-Identifier: GPL-3.0-or-later
// The sources and sinks a PulseAudio server offers, for choosing devices by name.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct SoundDevice {
    std::string name;
    std::string description;
    bool isDefault = false;
    // A source that records what a sink plays.
    bool isMonitor = false;
};

struct SoundDeviceList {
    std::vector<SoundDevice> sources;
    std::vector<SoundDevice> sinks;
};

// false with error set when no server answers within timeout.
bool listPulseDevices(SoundDeviceList& devices, std::chrono::milliseconds timeout,
                      std::string& error);
