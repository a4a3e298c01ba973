// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bars: a step or thumb position applied to the bar's field (kept within what the
// buffers allow), then the bar's own thumb moved and the read-outs rewritten. Only the bar
// that moved has its thumb moved; the other frame slider keeps its old position.
#pragma once

#include <cstdint>

#include "ports/station_command.h"
#include "station/station.h"

// A vertical bar rewrites all five read-outs; the horizontal fine frame slider only the frame
// rate.
void applyScrollAction(Station& station, Setting setting, ScrollAction action, uint16_t position);
