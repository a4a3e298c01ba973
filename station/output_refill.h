// SPDX-License-Identifier: GPL-3.0-or-later
// Refilling an output buffer for the next transmitted frame: a fresh picture from the TX
// screen, synthesised at the output rate into the left samples of the buffer's stereo frames;
// while the station identifies, the identification's next piece instead. The view shows the
// buffer's level.
#pragma once

#include <cstdint>
#include <vector>

#include "station/station.h"

// target holds at least kFrameSamples stereo frames of 16-bit samples (left, right); its
// right samples are left as they are.
void refillOutputBuffer(Station& station, std::vector<uint8_t>& target);
