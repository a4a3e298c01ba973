// SPDX-License-Identifier: GPL-3.0-or-later
// How a headless station receives: locked to the line sync with the lock's own choices, or
// through the manual chain with its settings; and the settings that serve both.
#pragma once

#include <cstdint>

#include "rx/lock/line_lock.h"
#include "station/station_state.h"

struct LockChoice {
    bool enabled = true;
    // The low-pass and the averaging; the trims follow brightness and contrast.
    LockSettings settings;
    // Lines the picture is rolled up by, 0..59.
    int32_t roll = 0;
};

struct ReceiveSettings {
    // The operating values at the rate with the options applied over them. The lock takes
    // its trims from brightness and contrast.
    StationState state;
    // Manual chain: samples of the received sound skipped before the first frame.
    int64_t offset = 0;
    LockChoice lock;
};
