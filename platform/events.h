// Events as the station receives them through its queue: a message number with two
// parameters, for the sound notifications, losses and status texts. Operator commands do not
// travel as events: the widgets call the station. Our own messages (from WM_APP on) carry a
// text.
#pragma once

#include <cstdint>
#include <string>

// Asks nothing of the station; like every event it still has the audio set up first.
inline constexpr uint32_t WM_NULL = 0;
inline constexpr uint32_t MM_WOM_DONE = 957;
inline constexpr uint32_t MM_WIM_OPEN = 958;
inline constexpr uint32_t MM_WIM_DATA = 960;
inline constexpr uint32_t WM_APP = 0x8000;
// A sound stream failed or its device vanished; wParam 0 = input, 1 = output; lParam the
// failed stream's serial, or 0 when it could not be opened at all; text says why.
inline constexpr uint32_t WM_APP_SOUND_LOST = WM_APP + 1;
// Something the operator should know, shown on the status line; text is the message.
inline constexpr uint32_t WM_APP_STATUS = WM_APP + 2;

struct Event {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    // The address of a WaveHeader for the sound notifications.
    intptr_t lParam = 0;
    std::string text;
};

// Where platform threads hand events over to the station's thread. post() is safe from any
// thread; the events reach the station one at a time, in the order posted.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void post(Event event) = 0;
};
