// Events as the station receives them: a message number with two parameters, in the
// layout of the classic window messages, so that one dispatcher handles window, control,
// menu and sound notifications alike. Our own messages (from WM_APP on) carry a text; the
// sound notifications carry a SoundNotice and leave the two parameters 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sound_notice.h"

inline constexpr uint32_t WM_DESTROY = 2;
inline constexpr uint32_t WM_INITDIALOG = 272;
inline constexpr uint32_t WM_COMMAND = 273;
inline constexpr uint32_t WM_HSCROLL = 276;
inline constexpr uint32_t WM_VSCROLL = 277;
inline constexpr uint32_t WM_CTLCOLORMSGBOX = 306;
inline constexpr uint32_t WM_CTLCOLOREDIT = 307;
inline constexpr uint32_t WM_CTLCOLORLISTBOX = 308;
inline constexpr uint32_t WM_CTLCOLORBTN = 309;
inline constexpr uint32_t WM_CTLCOLORDLG = 310;
inline constexpr uint32_t WM_CTLCOLORSCROLLBAR = 311;
inline constexpr uint32_t WM_CTLCOLORSTATIC = 312;
inline constexpr uint32_t WM_APP = 0x8000;
// A sound stream failed, its device vanished or it could not be opened: sound.direction and
// sound.stream name it (stream 0 when it never opened); text says why.
inline constexpr uint32_t WM_APP_SOUND_LOST = WM_APP + 1;
// Something the operator should know, shown on the status line; text is the message.
inline constexpr uint32_t WM_APP_STATUS = WM_APP + 2;
// An input stream is open and takes buffers: sound.stream.
inline constexpr uint32_t WM_APP_SOUND_OPENED = WM_APP + 3;
// An input buffer is full: sound.stream, sound.buffer, sound.samples.
inline constexpr uint32_t WM_APP_SOUND_RECORDED = WM_APP + 4;
// An output buffer has been played: sound.stream, sound.buffer.
inline constexpr uint32_t WM_APP_SOUND_PLAYED = WM_APP + 5;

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
    Event() = default;
    Event(uint32_t number, uintptr_t w, intptr_t l = 0, std::string note = {})
        : message(number), wParam(w), lParam(l), text(std::move(note)) {}
    Event(uint32_t number, SoundNotice notice, std::string note = {})
        : message(number), text(std::move(note)), sound(notice) {}

    uint32_t message = 0;
    uintptr_t wParam = 0;
    // A control's id for scroll and colour messages: our controls are addressed by id.
    intptr_t lParam = 0;
    std::string text;
    SoundNotice sound;
};

inline Event soundOpened(uint64_t stream) {
    return Event{WM_APP_SOUND_OPENED, SoundNotice{SoundDirection::input, stream, 0, 0}};
}
inline Event bufferRecorded(uint64_t stream, SoundBufferId buffer, uint32_t samples) {
    return Event{WM_APP_SOUND_RECORDED,
                 SoundNotice{SoundDirection::input, stream, buffer, samples}};
}
inline Event bufferPlayed(uint64_t stream, SoundBufferId buffer) {
    return Event{WM_APP_SOUND_PLAYED, SoundNotice{SoundDirection::output, stream, buffer, 0}};
}
inline Event soundLost(SoundDirection direction, uint64_t stream, std::string why) {
    return Event{WM_APP_SOUND_LOST, SoundNotice{direction, stream, 0, 0}, std::move(why)};
}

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
