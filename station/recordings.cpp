// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/recordings.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "station/auto_save.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/status_messages.h"

namespace {

// Handles two separate things: the input copied into a sound file, and a sound file received in
// place of the input. A recordingPath that is not empty marks the first, and a playing.sound that
// is set marks the second; the functions test these before acting. Input streams open on the
// backend that inputSoundOf picks, so a recording is entered or left by closing the input stream,
// changing playing, and then opening the stream again. The view holds copies of this state,
// refreshed through showRecordings.
constexpr const char* kRecordingFilter = "FLAC (*.flac);;WAV (*.wav)";
constexpr const char* kSoundFilter =
    "Sound files (*.flac *.wav *.ogg *.oga *.opus *.mp3 *.aiff *.aif *.w64 *.caf *.au);;"
    "All files (*)";

int64_t utcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "kora-2026-12-25T23-55-01Z.flac" in the capture folder.
std::string suggestedRecording(const Station& station) {
    std::string name = autoSaveFileName(utcSeconds());
    // Relies on the auto-save name having a four-character ending, which gives way to .flac; a
    // name shorter than four characters would make the unsigned position wrap and replace throw.
    name.replace(name.size() - 4, 4, ".flac");
    return (std::filesystem::path(captureFolderPath(station)) / name).string();
}

std::string seconds(int64_t samples, int32_t rate) {
    char text[32];
    // A rate of zero or less gives 0.0 s instead of a division by zero; 66150 samples at 44100
    // give 1.5 s.
    std::snprintf(text, sizeof text, "%.1f s", rate > 0 ? static_cast<double>(samples) / rate : 0);
    return text;
}

}  // namespace

SoundBackend* inputSoundOf(Station& station) {
    // The recording's backend stays owned by playing, so the pointer returned holds only until
    // playing is replaced or emptied.
    RecordingInput& playing = station.recordings.playing;
    return playing.sound ? playing.sound.get() : station.ports.sound;
}

bool playsRecording(const Station& station) {
    return station.recordings.playing.sound != nullptr;
}

void recordInput(Station& station) {
    // The same command starts and stops: while a path is set, the recording is finished and no
    // file is asked for.
    if (!station.recordings.recordingPath.empty()) {
        stopRecordingInput(station);
        return;
    }
    const std::optional<std::string> chosen = station.ports.window->chooseFileToSave(
        "Record input", suggestedRecording(station), kRecordingFilter);
    if (chosen && !chosen->empty()) startRecordingInput(station, *chosen);
}

void startRecordingInput(Station& station, std::string path) {
    InputRecorder* recorder = station.ports.inputRecorder;
    if (!recorder) {
        reportFailure(station, "Could not record the input: this station has no sound files");
        return;
    }
    // The station has one recorder, so a recording under way is finished before the next file is
    // opened; it has ended even if that opening then fails.
    stopRecordingInput(station);
    // A name without one of the two endings is a FLAC recording.
    const std::string ending = std::filesystem::path(path).extension().string();
    // The ending is added and not exchanged: take becomes take.flac, and take.ogg becomes
    // take.ogg.flac.
    if (ending != ".flac" && ending != ".wav" && ending != ".FLAC" && ending != ".WAV") {
        path += ".flac";
    }
    std::string error;
    if (!recorder->open(path, station.state.inputRate, error)) {
        reportFailure(station, "Could not record the input: " + error);
        return;
    }
    // Set only once the file is open, because recordInputSamples appends for as long as this path
    // is not empty.
    station.recordings.recordingPath = path;
    showRecordings(station);
    tellOperator(station, "Recording the input into " + path);
}

void stopRecordingInput(Station& station) {
    Recordings& recordings = station.recordings;
    InputRecorder* recorder = station.ports.inputRecorder;
    if (recordings.recordingPath.empty() || !recorder) return;
    std::string error;
    // Taken before finish, so the length told below does not depend on what the recorder keeps
    // afterwards.
    const int64_t written = recorder->samplesWritten();
    const bool finished = recorder->finish(error);
    // Copied because the member is cleared before the message that names the file is made.
    const std::string path = recordings.recordingPath;
    recordings.recordingPath.clear();
    showRecordings(station);
    tellOperator(station, finished ? "Recorded " + seconds(written, station.state.inputRate) +
                                         " of input into " + path
                                   : "The recording of the input stopped: " + error);
}

void recordInputSamples(Station& station, const uint8_t* samples, size_t count) {
    InputRecorder* recorder = station.ports.inputRecorder;
    // Returns at once when nothing is being recorded, so a caller can pass its samples without
    // testing first.
    if (station.recordings.recordingPath.empty() || !recorder || count == 0) return;
    std::string error;
    if (recorder->append(samples, count, error)) return;
    // One failed append ends the recording: with the path cleared, later buffers are ignored. The
    // error of finish is dropped so that the append's error, the cause, is the one told.
    station.recordings.recordingPath.clear();
    std::string ignored;
    recorder->finish(ignored);
    showRecordings(station);
    reportFailure(station, "The recording of the input stopped: " + error);
}

void openRecording(Station& station, std::string path) {
    Recordings& recordings = station.recordings;
    if (path.empty()) {
        const std::optional<std::string> chosen = station.ports.window->chooseFileToOpen(
            "Open recording", captureFolderPath(station), kSoundFilter);
        if (!chosen || chosen->empty()) return;
        path = *chosen;
    }
    if (!station.ports.recordingPlayer) {
        reportFailure(station, "Could not open " + path + ": this station has no sound files");
        return;
    }
    std::string error;
    // Opened into a local, so a file that cannot be opened leaves the present input, live or
    // recorded, as it was.
    RecordingInput opened = station.ports.recordingPlayer->open(path, station.state.inputRate,
                                                                recordings.realTime, error);
    if (!opened.sound) {
        reportFailure(station, "Could not open " + error);
        return;
    }
    // The stream of the recording before goes first, as its backend goes with it.
    closeInputStream(station);
    // The assignment destroys the backend of the recording before. From here on inputSoundOf gives
    // the new one, so this must come before the input stream is opened again.
    recordings.playing = std::move(opened);
    recordings.playingPath = path;
    if (recordings.playing.rate != station.state.inputRate) {
        // The station starts again at the recording's rate, receiving it.
        changeSampleRate(station, recordings.playing.rate);
    } else if (station.mode == StationMode::transmit) {
        receive(station);
    } else {
        openInputStream(station);
    }
    showRecordings(station);
    tellOperator(station, "Receiving " + path +
                              (recordings.realTime ? " in real time" : " as fast as it goes"));
}

void closeRecording(Station& station, bool ended, const std::string& error) {
    Recordings& recordings = station.recordings;
    if (!recordings.playing.sound) return;
    // Read before the close, so that the reopening below rests on what was wanted while the
    // recording played.
    const bool inputWanted = station.audio.inputWanted;
    closeInputStream(station);
    // Emptied after its stream has gone and before the next one opens, so that inputSoundOf falls
    // back to the station's own sound.
    recordings.playing = RecordingInput{};
    const std::string path = recordings.playingPath;
    recordings.playingPath.clear();
    if (inputWanted) openInputStream(station);
    showRecordings(station);
    if (!error.empty()) {
        tellOperator(station, (ended ? "Received " + path + " up to a read error: "
                                     : "Stopped receiving " + path + ": ") +
                                  error);
    } else {
        tellOperator(station, (ended ? "Received " : "Stopped receiving ") + path);
    }
}

void toggleRealTimePlayback(Station& station) {
    // The flag is handed to the player when openRecording opens a file; here only the flag and its
    // copy in the view change.
    station.recordings.realTime = !station.recordings.realTime;
    showRecordings(station);
}

// Has to follow a change to any of the three fields, since the view does not read them itself.
void showRecordings(Station& station) {
    station.view.inputRecording = station.recordings.recordingPath;
    station.view.playingRecording = station.recordings.playingPath;
    station.view.realTimePlayback = station.recordings.realTime;
}
