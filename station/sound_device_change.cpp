// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/sound_device_change.h"

#include "station/station.h"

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
