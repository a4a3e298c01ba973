// SPDX-License-Identifier: GPL-3.0-or-later
// The station's sound files: a recording of its input made as it receives, and a recording
// played into it as its input. The window's front end gives both (files/); the station only
// hands samples over and opens streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ports/sound.h"

// The input recorded sample for sample at the input's rate: FLAC, or WAV for a name ending in
// .wav; the file is valid as it grows, so a run that is killed leaves one that plays.
class InputRecorder {
  public:
    virtual ~InputRecorder() = default;
    // false with error set when the file cannot be made; a file already there is replaced.
    virtual bool open(const std::string& path, int rate, std::string& error) = 0;
    virtual bool isOpen() const = 0;
    virtual bool append(const uint8_t* samples, size_t count, std::string& error) = 0;
    virtual bool finish(std::string& error) = 0;
    virtual int64_t samplesWritten() const = 0;
};

// A recording to receive from as if it were live.
struct RecordingInput {
    // Whose input streams play the recording on from where the last one stopped; it has no
    // output. At the end of the recording its stream posts RecordingEnded, with the samples of
    // the last buffer that it could not fill.
    std::unique_ptr<SoundBackend> sound;
    // The station rate it is read at.
    int32_t rate = 0;
};

class RecordingPlayer {
  public:
    virtual ~RecordingPlayer() = default;
    // Opens the recording at path. It is read at its own rate when that is a station rate,
    // else at stationRate; realTime: one second of it takes a second, else it goes as fast as
    // the station takes its buffers. No sound, with error set, when it cannot be read.
    virtual RecordingInput open(const std::string& path, int32_t stationRate, bool realTime,
                                std::string& error) = 0;
};
