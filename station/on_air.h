// SPDX-License-Identifier: GPL-3.0-or-later
// What the view shows of a transmission: on air or not, the peak level of the latest buffer
// sent, and while a radio is keyed the seconds left before its maximum transmit time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "station/station.h"

void showOnAir(Station& station);
// frames: count stereo frames (left, right) as they were sent.
void showOutputLevel(Station& station, const int16_t* frames, size_t count);
