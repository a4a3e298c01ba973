// Events as the station receives them: a message number with two parameters, in the
// layout of the classic window messages, so that one dispatcher handles window, control,
// menu and sound notifications alike. Our own messages (from WM_APP on) carry a text.
#pragma once

#include <cstdint>
#include <string>

// Asks nothing of the station; like every event it still has the audio set up first.
inline constexpr uint32_t WM_NULL = 0;
inline constexpr uint32_t WM_DESTROY = 2;
inline constexpr uint32_t WM_INITDIALOG = 272;
inline constexpr uint32_t WM_COMMAND = 273;
inline constexpr uint32_t WM_HSCROLL = 276;
inline constexpr uint32_t WM_VSCROLL = 277;
inline constexpr uint32_t MM_WOM_DONE = 957;
inline constexpr uint32_t MM_WIM_OPEN = 958;
inline constexpr uint32_t MM_WIM_DATA = 960;
inline constexpr uint32_t WM_APP = 0x8000;
// A sound stream failed or its device vanished; wParam 0 = input, 1 = output; lParam the
// failed stream's serial, or 0 when it could not be opened at all; text says why.
inline constexpr uint32_t WM_APP_SOUND_LOST = WM_APP + 1;
// Something the operator should know, shown on the status line; text is the message.
inline constexpr uint32_t WM_APP_STATUS = WM_APP + 2;

// Scroll codes in the low 16 bits of wParam of WM_VSCROLL / WM_HSCROLL.
inline constexpr uint32_t SB_LINEUP = 0;
inline constexpr uint32_t SB_LINEDOWN = 1;
inline constexpr uint32_t SB_PAGEUP = 2;
inline constexpr uint32_t SB_PAGEDOWN = 3;
inline constexpr uint32_t SB_THUMBPOSITION = 4;
inline constexpr uint32_t SB_THUMBTRACK = 5;
inline constexpr uint32_t SB_TOP = 6;
inline constexpr uint32_t SB_BOTTOM = 7;
inline constexpr uint32_t SB_ENDSCROLL = 8;

struct Event {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    // A control's id for scroll messages (our controls are addressed by id), the
    // address of a WaveHeader for the sound notifications.
    intptr_t lParam = 0;
    std::string text;
};

inline uintptr_t makeWParam(uint32_t low, uint32_t high) {
    return static_cast<uintptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline uint32_t lowWord(uintptr_t value) {
    return static_cast<uint32_t>(value & 0xFFFFu);
}
inline uint32_t highWord(uintptr_t value) {
    return static_cast<uint32_t>((value >> 16) & 0xFFFFu);
}

// Where platform threads hand events over to the station's thread. post() is safe from any
// thread; the events reach the station one at a time, in the order posted.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void post(Event event) = 0;
};
