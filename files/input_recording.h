// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of what the station receives: its 8-bit input samples written as they arrive,
// sample for sample at the input's rate, to a FLAC file or, for a name ending in .wav, a WAV.
// The file is valid as it grows, so that one left by a run that was killed still plays: a
// WAV's header is brought up to date with every piece written; a FLAC stream is written frame
// by frame, and one never finished says its length is unknown and reads up to its last whole
// frame of samples. finish() closes it whole.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ports/recordings.h"

class InputRecording : public InputRecorder {
  public:
    InputRecording() = default;
    InputRecording(const InputRecording&) = delete;
    InputRecording& operator=(const InputRecording&) = delete;
    ~InputRecording() override;

    // false with error set when the file cannot be made, or path names a folder that does not
    // exist; a file already there is replaced.
    bool open(const std::string& path, int rate, std::string& error) override;
    bool isOpen() const override { return file_ != nullptr; }
    bool append(const uint8_t* samples, size_t count, std::string& error) override;
    bool finish(std::string& error) override;
    int64_t samplesWritten() const override { return written_; }

  private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    std::vector<short> levels_;
    int64_t written_ = 0;
};
