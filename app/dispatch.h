// The station's single event handler: every window, control, menu and sound event passes
// through dispatchWindowEvent on the station's thread, one at a time.
#pragma once

#include <cstdint>

#include "app/station.h"
#include "platform/events.h"

// The result: a brush handle for the colour messages, 0 for every other event.
intptr_t dispatchWindowEvent(Station& station, const Event& event);
