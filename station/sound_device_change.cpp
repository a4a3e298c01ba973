// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/sound_device_change.h"

#include "station/station.h"
#include "station/status_messages.h"

// Moves the station's streams between sound backends while inputWanted and outputUse keep what the
// mode wants. Dropping resets only the stream objects, so the reopening functions can tell from
// those two fields what to open again. useSoundDevices joins the steps: open the new backend, drop
// the streams, swap the backends, reopen.
void dropSoundStreams(Station& station) {
    station.audio.inputStream.reset();
    station.audio.outputStream.reset();
}

void reopenSoundStreams(Station& station) {
    AudioStreaming& audio = station.audio;
    // Copied before a stream is opened, so that the output plays again according to its use before
    // the reopening.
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
    // Nothing has been dropped yet, so on failure the present streams carry on.
    if (!next) {
        reportFailure(station, "The sound devices stay as they were: " + error);
        return;
    }
    dropSoundStreams(station);
    // Held until the function returns, so the old backend outlives the streams dropped above.
    const std::unique_ptr<SoundBackend> previous = sound->replace(std::move(next));
    reopenSoundStreams(station);
    station.view.sound = devices;
    tellOperator(station, "Sound: " + sound->describe(devices));
}

void reopenMissingStreams(Station& station) {
    AudioStreaming& audio = station.audio;
    // Unlike reopenSoundStreams, this leaves a stream that is already open alone.
    if (audio.inputWanted && !audio.inputStream) openInputStream(station);
    if (audio.outputUse != OutputUse::closed && !audio.outputStream) {
        const bool playing = audio.outputUse == OutputUse::playing;
        openOutputStream(station);
        if (playing) startOutputStream(station);
    }
}
