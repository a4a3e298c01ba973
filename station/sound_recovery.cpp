// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/sound_recovery.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "station/lock_controls.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/status_messages.h"

namespace {

constexpr std::chrono::milliseconds kFirstPause{500};
constexpr std::chrono::milliseconds kLongestPause{2000};

bool isInput(SoundDirection direction) {
    return direction == SoundDirection::input;
}

StreamRecovery& recoveryOf(AudioStreaming& audio, SoundDirection direction) {
    return isInput(direction) ? audio.inputRecovery : audio.outputRecovery;
}

std::unique_ptr<SoundStream>& streamOf(AudioStreaming& audio, SoundDirection direction) {
    return isInput(direction) ? audio.inputStream : audio.outputStream;
}

bool wanted(const AudioStreaming& audio, SoundDirection direction) {
    return isInput(direction) ? audio.inputWanted : audio.outputUse != OutputUse::closed;
}

const char* soundName(SoundDirection direction) {
    return isInput(direction) ? "Sound input" : "Sound output";
}

std::string secondsText(std::chrono::milliseconds pause) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(pause.count()) / 1000.0);
    return text;
}

// The loss names the stream now open in its direction; a stream that could not be made at
// all (stream 0) stands for the direction while none is open.
bool concernsOpenStream(AudioStreaming& audio, const SoundNotice& notice) {
    if (notice.stream == 0) return !streamOf(audio, notice.direction);
    return fromOpenStream(audio, notice);
}

bool retrying(const AudioStreaming& audio, SoundDirection direction) {
    const StreamRecovery& recovery =
        isInput(direction) ? audio.inputRecovery : audio.outputRecovery;
    return recovery.failures > 0 && wanted(audio, direction);
}

// The cable is offered while a stream the mode needs is being tried again, when the window
// can move to it.
void updateCableOffer(Station& station) {
    const AudioStreaming& audio = station.audio;
    station.view.cableOffered =
        station.ports.soundSwitch != nullptr &&
        (retrying(audio, SoundDirection::input) || retrying(audio, SoundDirection::output));
}

}  // namespace

std::chrono::milliseconds retryPause(uint32_t failures) {
    const uint32_t doublings = std::min<uint32_t>(failures, 8);
    return std::min(kFirstPause * (1u << doublings), kLongestPause);
}

void handleSoundOpened(Station& station, const SoundOpened& opened) {
    AudioStreaming& audio = station.audio;
    if (!fromOpenStream(audio, opened.sound)) return;
    StreamRecovery& recovery = recoveryOf(audio, opened.sound.direction);
    recovery.announced = true;
    if (recovery.failures > 0) {
        recovery.failures = 0;
        std::string text = std::string(soundName(opened.sound.direction)) + " is back";
        if (!opened.device.empty()) text += " on " + opened.device;
        tellOperator(station, text);
    }
    updateCableOffer(station);
    if (isInput(opened.sound.direction)) handleInputOpened(station, opened.sound);
}

// Says why, drops the stream and plans a retry where one is due.
static void dropLostStream(Station& station, const SoundLost& lost) {
    AudioStreaming& audio = station.audio;
    const SoundDirection direction = lost.sound.direction;
    StreamRecovery& recovery = recoveryOf(audio, direction);
    const std::string what = soundName(direction);
    const bool concerned = concernsOpenStream(audio, lost.sound);
    const bool opened = lost.sound.stream != 0 && (!concerned || recovery.announced);
    const std::string told = opened ? lost.reason : what + " could not be opened: " + lost.reason;
    // A station that keeps going receives again once the radio has stopped a transmission, as
    // a radio's own time-out does; it transmits again only when the operator says so.
    if (concerned && lost.radioStopped) {
        streamOf(audio, direction).reset();
        if (!station.ports.timer) {
            reportFailure(station, lost.reason);
            return;
        }
        reportFailure(station, lost.reason + "; receiving again");
        returnToReceive(station);
        return;
    }
    EventTimer* timer = station.ports.timer;
    if (!concerned || !timer || !wanted(audio, direction)) {
        reportFailure(station, told);
        if (concerned) {
            streamOf(audio, direction).reset();
            recovery.announced = false;
        }
        return;
    }
    // The mode stays as the commands left it; only the stream goes.
    streamOf(audio, direction).reset();
    recovery.announced = false;
    const std::chrono::milliseconds pause = retryPause(recovery.failures);
    ++recovery.failures;
    // The retry comes first: a long reason is cut at the status line's edge.
    reportFailure(station, what + (opened ? " lost" : " could not be opened") +
                               ", trying again in " + secondsText(pause) + ": " + lost.reason);
    timer->postAfter(pause, SoundRetryDue{direction, ++recovery.attempt});
}

void handleSoundLost(Station& station, const SoundLost& lost) {
    dropLostStream(station, lost);
    updateCableOffer(station);
    // The lock's figures were of the sound that stopped.
    if (lost.sound.direction == SoundDirection::input) showLockFigures(station);
}

void handleSoundRetryDue(Station& station, const SoundRetryDue& due) {
    AudioStreaming& audio = station.audio;
    StreamRecovery& recovery = recoveryOf(audio, due.direction);
    updateCableOffer(station);
    if (due.attempt != recovery.attempt || streamOf(audio, due.direction) ||
        !wanted(audio, due.direction)) {
        return;
    }
    // The failures counted so far stay: the pause keeps growing until an opening works.
    if (isInput(due.direction)) {
        openInputStream(station);
    } else {
        const bool playing = audio.outputUse == OutputUse::playing;
        openOutputStream(station);
        if (playing) startOutputStream(station);
    }
}
