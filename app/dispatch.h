// The station's handler of the events that reach it through its queue or the window's colour
// questions: sound notifications, losses and status texts, one at a time on the station's
// thread. Operator commands do not pass here: they call the station directly
// (app/station_commands.h). station.ports.window must be set; a missing sound backend or
// capture port is tolerated.
#pragma once

#include <cstdint>

#include "app/station.h"
#include "platform/events.h"

// The result: a brush handle for the colour messages, 0 for every other event.
intptr_t dispatchWindowEvent(Station& station, const Event& event);

