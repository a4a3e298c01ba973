// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's widgets do, as the window reports it: a press, click, menu choice or move
// of a scroll bar is the command its table entry names (a scroll with what was done to the
// bar and, for a dragged thumb, where the thumb is). The front end binds these to the
// station; the window knows nothing of the station.
#pragma once

#include <functional>

#include "ports/station_command.h"

struct WindowActions {
    std::function<void(const StationCommand& command)> command;
    // The window is going away: its close box, Exit, or the station closing it.
    std::function<void()> closed;
};
