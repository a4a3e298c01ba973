// What the window's widgets do, as the window reports it: a press, click or menu choice names
// its control's id; a move of a scroll bar names the bar, what was done to it and, for a
// dragged thumb, where the thumb is (a 16-bit position, as the bar reports it). The front end
// binds these to the station's commands; the window knows nothing of the station.
#pragma once

#include <cstdint>
#include <functional>

enum class ScrollAction {
    lineUp,
    lineDown,
    pageUp,
    pageDown,
    thumbPosition,
    thumbTrack,
    top,
    bottom,
    endScroll,
};

struct WindowActions {
    std::function<void(int id)> command;
    std::function<void(int barId, ScrollAction action, uint16_t position)> scroll;
    // The window is going away: its close box, Exit, or the station closing it.
    std::function<void()> closed;
};
