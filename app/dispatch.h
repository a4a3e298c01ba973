// The station's single event handler: every window, control, menu and sound event passes
// through dispatchWindowEvent on the station's thread, one at a time. station.ports.window
// must be set; a missing sound backend or capture port is tolerated.
#pragma once

#include <cstdint>

#include "app/station.h"
#include "platform/events.h"

// The result is 0 for every event.
intptr_t dispatchWindowEvent(Station& station, const Event& event);

// The own handlers of the capture, video-source, video-format and adjust-output buttons and
// the four low-pass options. The window layer runs this for every WM_COMMAND before passing
// the same event to dispatchWindowEvent, which does nothing for these ids.
void runOwnHandler(Station& station, const Event& event);
