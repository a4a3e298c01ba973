// SPDX-License-Identifier: GPL-3.0-or-later
// One listing of a server's sources and sinks and its defaults, as the queries come back on
// the connection's thread. The listing must outlive its queries, or the context must be
// disconnected first, which cancels them.
#pragma once

#include <pulse/pulseaudio.h>

#include <functional>
#include <string>

#include "adapters/pulse/pulse_devices.h"

struct DeviceListing {
    SoundDeviceList devices;
    std::string defaultSource;
    std::string defaultSink;
    // Queries still out.
    int pending = 0;
    // Runs on the connection's thread once the last query is back, the defaults marked.
    std::function<void(DeviceListing&)> done;
};

// Sends the three queries; with the connection's lock held.
void requestDeviceListing(pa_context* context, DeviceListing& listing);
