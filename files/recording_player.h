// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings played into the station as its input: a sound layer whose input stream fills each
// buffer queued on it from the recording, read at the station's rate as kora decode reads it,
// on a thread of its own; as fast as the station hands the buffers back, or in real time, a
// second of the recording a second, handed over as it goes in pieces as a sound card does. At
// the end the stream posts RecordingEnded with the samples of the buffer it could not fill. A
// stream opened again goes on where the last one stopped.
#pragma once

#include "ports/recordings.h"

class FileRecordingPlayer : public RecordingPlayer {
  public:
    RecordingInput open(const std::string& path, int32_t stationRate, bool realTime,
                        std::string& error) override;
};
