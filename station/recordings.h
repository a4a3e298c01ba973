// SPDX-License-Identifier: GPL-3.0-or-later
// The station's recordings: its input recorded into a sound file while it receives, every
// sample once as the lock and the Monitor take it, at the input's rate (FLAC, or WAV for a name
// ending in .wav); and a recording received as if it were live, through the lock, the Monitor
// and auto-save, in place of the input until it ends or is closed, when the input comes back.
// A recording of another station rate changes the rate to its own first. A change of rate ends
// the input's recording, since a file has one rate.
#pragma once

#include <string>

#include "ports/recordings.h"

struct Station;

struct Recordings {
    // The file the input is being recorded into; empty when none.
    std::string recordingPath;
    // The recording received in place of the input, and its file.
    RecordingInput playing;
    std::string playingPath;
    bool realTime = false;
};

// Where input streams open: the recording played, or the station's sound.
SoundBackend* inputSoundOf(Station& station);
bool playsRecording(const Station& station);

// Asks for a file and starts, or stops the recording being made.
void recordInput(Station& station);
void startRecordingInput(Station& station, std::string path);
void stopRecordingInput(Station& station);
// count samples the station took from its input.
void recordInputSamples(Station& station, const uint8_t* samples, size_t count);

// Asks for the file when path is empty.
void openRecording(Station& station, std::string path);
// The recording is received no more and the input comes back; ended: it played to its end.
void closeRecording(Station& station, bool ended, const std::string& error = {});
void toggleRealTimePlayback(Station& station);

void showRecordings(Station& station);
