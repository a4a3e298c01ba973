// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_commands.h"

#include "station/info_boxes.h"
#include "station/lock_controls.h"
#include "station/on_air.h"
#include "station/picture_capture.h"
#include "station/scroll_handling.h"
#include "station/sound_level_program.h"
#include "station/station_identification.h"
#include "station/transmit_plan_choice.h"
#include "station/tx_screen.h"
#include "station/view_publishing.h"
#include "station/window_initialisation.h"

namespace {

// The input records and the output is open but idle.
constexpr StationMode kStartingMode = StationMode::receive;

}  // namespace

void transmit(Station& station) {
    prepareForEvent(station);
    closeInputStream(station);
    openOutputStream(station);
    startOutputStream(station);
    station.mode = StationMode::transmit;
    showStationMode(station);
    publishView(station);
}

void receive(Station& station) {
    prepareForEvent(station);
    openInputStream(station);
    closeOutputStream(station);
    station.mode = StationMode::receive;
    showStationMode(station);
    publishView(station);
}

void transmitAndReceive(Station& station) {
    prepareForEvent(station);
    openOutputStream(station);
    startOutputStream(station);
    station.mode = StationMode::transmitAndReceive;
    showStationMode(station);
    publishView(station);
}

void returnToReceive(Station& station) {
    prepareForEvent(station);
    if (!station.audio.inputWanted) openInputStream(station);
    closeOutputStream(station);
    station.mode = StationMode::receive;
    showStationMode(station);
    publishView(station);
}

void changeSampleRate(Station& station, int32_t rate) {
    prepareForEvent(station);
    closeInputStream(station);
    closeOutputStream(station);
    resetForSampleRate(station.state, rate);
    // Both filters go back to where they start: 1200 Hz for the manual chain, Auto for the lock.
    station.lock.settings.lowPassCutoff = kAutomaticLowPass;
    disconnectCapture(station);
    startStation(station);
}

void prepareForEvent(Station& station) {
    capFrameLength(station.state);
    setUpAudioForEvent(station);
}

void startStation(Station& station) {
    prepareForEvent(station);
    station.started = true;
    initialiseWindow(station);
    station.mode = kStartingMode;
    showStationMode(station);
    showCaptureChoices(station);
    publishView(station);
}

void startStationNamingMode(Station& station) {
    station.ports.window->showStatus(modeStatusText(kStartingMode));
    startStation(station);
}

void stopStation(Station& station) {
    prepareForEvent(station);
    closeAudio(station);
    station.ports.window->quit();
}

namespace {

void run(Station& station, const Transmit&) {
    cancelIdentification(station);
    station.ports.window->showStatus(modeStatusText(StationMode::transmit));
    transmit(station);
}
void run(Station& station, const Receive&) {
    if (identifyBeforeReceiving(station)) return;
    station.ports.window->showStatus(modeStatusText(StationMode::receive));
    receive(station);
}
void run(Station& station, const TransmitAndReceive&) {
    cancelIdentification(station);
    station.ports.window->showStatus(modeStatusText(StationMode::transmitAndReceive));
    transmitAndReceive(station);
}
void run(Station& station, const ChangeRate& change) {
    if (!station.started) {
        station.state.inputRate = change.rate;
        station.state.outputRate = change.rate;
        return;
    }
    changeSampleRate(station, change.rate);
    station.ports.window->showStatus(rateResetText(change.rate));
    // A time for each picture is a number of frames at the rate.
    if (station.transmitPlan.secondsEach > 0 && !station.transmitPlan.pictures.empty()) {
        setTransmitPlan(station, station.transmitPlan);
    }
}
void run(Station& station, const ChooseLowPass& choice) {
    chooseLowPass(station, choice.cutoff);
}
void run(Station& station, const Scroll& scroll) {
    applyScrollAction(station, scroll.setting, scroll.action, scroll.position);
}
void run(Station& station, const CapturePicture&) {
    capturePicture(station);
}
void run(Station& station, const ChooseCaptureFolder&) {
    chooseCaptureFolder(station);
}
void run(Station& station, const ToggleCapturePng&) {
    toggleCaptureFormat(station);
}
void run(Station& station, const SetCaptureFolder& folder) {
    station.captures.folder = folder.path;
    showCaptureChoices(station);
}
void run(Station& station, const SetCapturePng& png) {
    station.captures.png = png.on;
    showCaptureChoices(station);
}
void run(Station& station, const ChooseVideoSource&) {
    showVideoSourceDialog(station);
}
void run(Station& station, const ChooseVideoFormat&) {
    showVideoFormatDialog(station);
}
void run(Station& station, const AdjustInputLevels&) {
    startSoundLevelProgram(station, SoundLevels::input);
}
void run(Station& station, const AdjustOutputLevels&) {
    startSoundLevelProgram(station, SoundLevels::output);
}
void run(Station& station, const ChooseSoundDevices&) {
    if (station.ports.devices) station.ports.devices->chooseSoundDevices();
}
void run(Station& station, const ChooseRadio&) {
    if (station.ports.radio) station.ports.radio->chooseRadio();
}
void run(Station& station, const ToggleLock&) {
    toggleLock(station);
}
void run(Station& station, const SetLock& lock) {
    if (station.lock.enabled != lock.on) toggleLock(station);
}
void run(Station& station, const ToggleAveraging&) {
    toggleAveraging(station);
}
void run(Station& station, const Roll& roll) {
    rollPicture(station, roll.lines);
}
void run(Station& station, const SetIdentification& given) {
    setIdentification(station, given.identification);
}
void run(Station& station, const ChooseIdentification&) {
    if (auto chosen = station.ports.window->chooseIdentification(station.identification)) {
        setIdentification(station, *chosen);
    }
}
void run(Station& station, const SetTransmitPlan& given) {
    setTransmitPlan(station, given.plan);
}
void run(Station& station, const ChooseTransmitPlan&) {
    if (auto chosen = station.ports.window->chooseTransmitPlan(station.transmitPlan)) {
        setTransmitPlan(station, *chosen);
    }
}
void run(Station& station, const ShowHelp&) {
    station.ports.window->messageBox(kHelpCaption, helpText());
}
void run(Station& station, const ShowAbout&) {
    station.ports.window->messageBox(kAboutCaption, aboutText());
}
void run(Station& station, const Exit&) {
    if (identifyBeforeExit(station)) return;
    station.ports.window->close();
}

}  // namespace

void runStationCommand(Station& station, const StationCommand& command) {
    prepareForEvent(station);
    std::visit([&station](const auto& intent) { run(station, intent); }, command);
    tellReceiverLock(station.lock, station.state);
    showOnAir(station);
    publishView(station);
}

WindowActions stationWindowActions(Station& station) {
    return WindowActions{
        [&station](const StationCommand& command) { runStationCommand(station, command); },
        [&station] { stopStation(station); },
    };
}
