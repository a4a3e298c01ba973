// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the station through its queue, one typed value for each kind: a sound stream
// opened, samples recorded, a buffer recorded, a buffer played, a stream lost, a status text, a
// retry due, the server's devices listed, a recording played to its end. Operator
// commands do not travel as events: the widgets call the station. Sound and video threads post
// these; the station takes them one at a time on its own thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ports/sound_notice.h"
#include "ports/station_view.h"

// A stream is open: an input takes buffers and starts recording when told; an output plays
// what is queued on it. sound.direction says which.
struct SoundOpened {
    SoundNotice sound;
    // The device it opened on, as the sound layer names it; empty when it cannot tell.
    std::string device;
};
// Samples just recorded into input buffer sound.buffer, a copy of them as they arrive, so that
// what follows the input live (the lock's figures, the tuning aids) need not wait for the
// buffer to fill. They come in the order recorded, each before its buffer's BufferRecorded;
// a stream may post none.
struct InputSamples {
    SoundNotice sound;
    std::vector<uint8_t> samples;
};
// An input buffer is full: sound.buffer holds sound.samples samples.
struct BufferRecorded {
    SoundNotice sound;
};
// An output buffer has been played: sound.buffer.
struct BufferPlayed {
    SoundNotice sound;
};
// A recording played as the input has ended: the samples of its last buffer that it could not
// fill, and error when it ended at a read error.
struct RecordingEnded {
    SoundNotice sound;
    std::vector<uint8_t> tail;
    std::string error;
};
// A sound stream failed, its device vanished, or it could not be opened (stream 0).
struct SoundLost {
    SoundNotice sound;
    std::string reason;
    // The radio stopped the transmission (it could not be keyed, failed or ran past its
    // maximum transmit time): opening the output again would key it again, so it stays closed.
    bool radioStopped = false;
};
// Something the operator should know, shown on the status line.
struct StatusText {
    std::string text;
    MessageKind kind = MessageKind::notice;
};
// The sound server's devices now, by name, as its watch reports them: a device in use that is
// not among them has gone, one that is again has come back.
struct DevicesListed {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};
// The pause after a lost stream is over: time to open that direction again. attempt names
// the retry the station asked for, so that one overtaken by a command is passed over.
struct SoundRetryDue {
    SoundDirection direction = SoundDirection::input;
    uint64_t attempt = 0;
};

using Event = std::variant<SoundOpened, InputSamples, BufferRecorded, BufferPlayed, SoundLost,
                           StatusText, SoundRetryDue, DevicesListed, RecordingEnded>;

inline Event soundOpened(SoundDirection direction, uint64_t stream, std::string device = {}) {
    return SoundOpened{SoundNotice{direction, stream, 0, 0}, std::move(device)};
}
inline Event inputSamples(uint64_t stream, SoundBufferId buffer, const uint8_t* samples,
                          size_t count) {
    return InputSamples{
        SoundNotice{SoundDirection::input, stream, buffer, static_cast<uint32_t>(count)},
        std::vector<uint8_t>(samples, samples + count)};
}
inline Event bufferRecorded(uint64_t stream, SoundBufferId buffer, uint32_t samples) {
    return BufferRecorded{SoundNotice{SoundDirection::input, stream, buffer, samples}};
}
inline Event bufferPlayed(uint64_t stream, SoundBufferId buffer) {
    return BufferPlayed{SoundNotice{SoundDirection::output, stream, buffer, 0}};
}
inline Event soundLost(SoundDirection direction, uint64_t stream, std::string why) {
    return SoundLost{SoundNotice{direction, stream, 0, 0}, std::move(why)};
}

// The sound notice an event carries; nullptr for a status text.
inline SoundNotice* soundNoticeOf(Event& event) {
    return std::visit(
        [](auto& value) -> SoundNotice* {
            if constexpr (requires { value.sound; }) {
                return &value.sound;
            } else {
                return nullptr;
            }
        },
        event);
}

inline const SoundNotice* soundNoticeOf(const Event& event) {
    return soundNoticeOf(const_cast<Event&>(event));
}

// Where platform threads hand events over to the station's thread. post() is safe from any
// thread; the events reach the station one at a time, in the order posted.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void post(Event event) = 0;
};
