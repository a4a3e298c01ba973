// Events as the station receives them through its queue: a message number with two
// parameters, for the sound notifications, losses and status texts. Operator commands do not
// travel as events: the widgets call the station. Our own messages (from WM_APP on) carry a
// text; the sound notifications carry a SoundNotice and leave the two parameters 0.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "ports/sound_notice.h"

// Asks nothing of the station; like every event it still has the audio set up first.
inline constexpr uint32_t WM_NULL = 0;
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

struct Event {
    Event() = default;
    Event(uint32_t number, uintptr_t w, intptr_t l = 0, std::string note = {})
        : message(number), wParam(w), lParam(l), text(std::move(note)) {}
    Event(uint32_t number, SoundNotice notice, std::string note = {})
        : message(number), text(std::move(note)), sound(notice) {}

    uint32_t message = 0;
    uintptr_t wParam = 0;
    // Spare parameters of a message; the station's own messages carry a notice or a text.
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

// Where platform threads hand events over to the station's thread. post() is safe from any
// thread; the events reach the station one at a time, in the order posted.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void post(Event event) = 0;
};
