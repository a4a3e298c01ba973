// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/sound_device_change.h"

#include <algorithm>

#include "station/station.h"
#include "station/status_messages.h"

void dropSoundStreams(Station& station) {
    station.audio.inputStream.reset();
    station.audio.outputStream.reset();
}

void reopenSoundStreams(Station& station) {
    AudioStreaming& audio = station.audio;
    const OutputUse output = audio.outputUse;
    if (audio.inputWanted) openInputStream(station);
    if (output != OutputUse::closed) {
        openOutputStream(station);
        if (output == OutputUse::playing) startOutputStream(station);
    }
}

void noteSoundDevices(Station& station, const SoundDevices& devices) {
    station.view.sound = devices;
}

void chooseSoundDevices(Station& station) {
    if (!station.ports.devices) return;
    if (const std::optional<SoundDevices> chosen = station.ports.devices->chooseSoundDevices()) {
        useSoundDevices(station, *chosen);
    }
}

void useSoundDevices(Station& station, const SoundDevices& devices) {
    SoundSwitch* sound = station.ports.soundSwitch;
    if (!sound) return;
    std::string error;
    std::unique_ptr<SoundBackend> next = sound->open(devices, error);
    if (!next) {
        reportFailure(station, "The sound devices stay as they were: " + error);
        return;
    }
    dropSoundStreams(station);
    const std::unique_ptr<SoundBackend> previous = sound->replace(std::move(next));
    reopenSoundStreams(station);
    station.view.sound = devices;
    station.missingDevices = {};
    tellOperator(station, "Sound: " + sound->describe(devices));
}

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Says once that the device named has gone, or that it is there again; true when it is back.
bool noteDevice(Station& station, bool present, const std::string& name, const char* what,
                bool& missing) {
    if (name.empty() || present != missing) return false;
    missing = !present;
    postMessage(
        station,
        std::string("The sound ") + what + " " + name +
            (missing ? " has gone; it is used again when it comes back" : " is there again"),
        missing ? MessageKind::failure : MessageKind::notice);
    return present;
}

}  // namespace

void handleDevicesListed(Station& station, const DevicesListed& devices) {
    const SoundDevices& inUse = station.view.sound;
    MissingDevices& missing = station.missingDevices;
    const bool inputBack = noteDevice(station, listed(devices.inputs, inUse.input), inUse.input,
                                      "input", missing.input);
    const bool outputBack = noteDevice(station, listed(devices.outputs, inUse.output), inUse.output,
                                       "output", missing.output);
    if (!inputBack && !outputBack) return;
    AudioStreaming& audio = station.audio;
    if (audio.inputWanted && !audio.inputStream) openInputStream(station);
    if (audio.outputUse != OutputUse::closed && !audio.outputStream) {
        const bool playing = audio.outputUse == OutputUse::playing;
        openOutputStream(station);
        if (playing) startOutputStream(station);
    }
}
