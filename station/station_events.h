// SPDX-License-Identifier: GPL-3.0-or-later
// The station's handler of the events that reach it through its queue: sound notifications,
// losses and their retries, and status texts, one at a time on the station's thread. Operator
// commands do not pass here: they call the station directly (station/station_commands.h).
// station.ports.window must be set; a missing sound backend or capture port is tolerated.
#pragma once

#include "ports/events.h"
#include "station/station.h"

void handleStationEvent(Station& station, const Event& event);
