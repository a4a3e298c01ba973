// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_commands.h"

#include <algorithm>

#include "station/auto_save.h"
#include "station/info_boxes.h"
#include "station/lock_controls.h"
#include "station/monitor_feed.h"
#include "station/on_air.h"
#include "station/picture_capture.h"
#include "station/radio_setting.h"
#include "station/recordings.h"
#include "station/scroll_handling.h"
#include "station/sound_device_change.h"
#include "station/sound_level_program.h"
#include "station/station_identification.h"
#include "station/status_messages.h"
#include "station/transmit_plan_choice.h"
#include "station/tx_screen.h"
#include "station/view_publishing.h"
#include "station/window_initialisation.h"

namespace {

// The input records and the output is open but idle.
constexpr StationMode kStartingMode = StationMode::receive;

}  // namespace

// Takes the station to transmit alone: the input closes before the output opens, whereas
// transmitAndReceive leaves the input untouched. All four mode functions keep one order: prepare,
// change the streams, set station.mode, copy it to the view with showStationMode, then publish.
// Publishing before the copy would hand the window the old mode.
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
    // The input is opened before the output is closed, the reverse of transmit.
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

// Differs from receive only in the input: if inputWanted is already set, the open is skipped and
// the running stream is not disturbed.
void returnToReceive(Station& station) {
    prepareForEvent(station);
    if (!station.audio.inputWanted) openInputStream(station);
    closeOutputStream(station);
    station.mode = StationMode::receive;
    showStationMode(station);
    publishView(station);
}

// Works as a restart: everything that depends on the rate is stopped, the state is reset, and
// startStation brings the station up again. The mode is not set here because startStation sets it
// to receive, whatever it was before.
void changeSampleRate(Station& station, int32_t rate) {
    prepareForEvent(station);
    // The recording ends while its input stream is still open, as in stopStation.
    stopRecordingInput(station);
    closeInputStream(station);
    closeOutputStream(station);
    // Both streams have been closed by now, so the rates do not change under a stream in use.
    resetForSampleRate(station.state, rate);
    // Both filters go back to where they start: 1200 Hz for the manual chain, Auto for the lock.
    station.lock.settings.lowPassCutoff = kAutomaticLowPass;
    disconnectCapture(station);
    // Its own prepareForEvent runs after the reset, so the audio set-up sees the new rates.
    startStation(station);
}

// One command can run this more than once: Transmit does so in runStationCommand and again in
// transmit. Whatever is added here must therefore stand being repeated.
void prepareForEvent(Station& station) {
    capFrameLength(station.state);
    setUpAudioForEvent(station);
}

void startStation(Station& station) {
    prepareForEvent(station);
    // Must come before the publishView below, which returns early while this is false. It also
    // decides whether ChangeRate only notes the rates or restarts the station.
    station.started = true;
    initialiseWindow(station);
    station.mode = kStartingMode;
    showStationMode(station);
    showCaptureChoices(station);
    showAutoSaveChoices(station);
    showRecordings(station);
    publishView(station);
}

void startStationNamingMode(Station& station) {
    // The text goes into the view's history now and reaches the window with the publishView that
    // ends startStation.
    tellOperator(station, modeStatusText(kStartingMode));
    startStation(station);
}

void stopStation(Station& station) {
    prepareForEvent(station);
    stopRecordingInput(station);
    closeAudio(station);
    station.ports.window->quit();
}

namespace {

// Drops an identification under way first. Otherwise identifyAfterBufferPlayed would still take
// the station back to receive once the Morse had been played.
void run(Station& station, const Transmit&) {
    cancelIdentification(station);
    tellOperator(station, modeStatusText(StationMode::transmit));
    transmit(station);
}
void run(Station& station, const Receive&) {
    // True means the Morse goes first. The mode stays as it is, and identifyAfterBufferPlayed
    // names the mode and calls receive later.
    if (identifyBeforeReceiving(station)) return;
    tellOperator(station, modeStatusText(StationMode::receive));
    receive(station);
}
void run(Station& station, const TransmitAndReceive&) {
    cancelIdentification(station);
    tellOperator(station, modeStatusText(StationMode::transmitAndReceive));
    transmitAndReceive(station);
}
void run(Station& station, const ChangeRate& change) {
    // Before the start only the two rates are noted. changeSampleRate ends in startStation, so
    // calling it here would start the station too early.
    if (!station.started) {
        station.state.inputRate = change.rate;
        station.state.outputRate = change.rate;
        return;
    }
    changeSampleRate(station, change.rate);
    tellOperator(station, rateResetText(change.rate));
    // A time for each picture is a number of frames at the rate.
    if (station.transmitPlan.secondsEach > 0 && !station.transmitPlan.pictures.empty()) {
        // framesEachOf turns the seconds into frames again, now with the new output rate. A plan
        // given in frames does not depend on the rate and is skipped.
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
    station.view.latestCaptureSaved = capturePicture(station);
}
void run(Station& station, const SaveReceivedPicture& save) {
    // captureRows gets a bare pointer without a length, so the size is checked first. Rows of
    // another size are not passed on, and the capture is shown as not saved.
    station.view.latestCaptureSaved =
        save.rows.size() == kRxScreenBytes && captureRows(station, save.rows.data());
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
void run(Station& station, const ToggleAutoSave&) {
    // The toggle depends on the present value, while SetAutoSave below gives the same result
    // however often it is sent.
    station.autoSave.choices.on = !station.autoSave.choices.on;
    showAutoSaveChoices(station);
}
void run(Station& station, const SetAutoSave& save) {
    station.autoSave.choices.on = save.on;
    showAutoSaveChoices(station);
}
void run(Station& station, const SetAutoSaveInterval& interval) {
    // Negative intervals become zero: -5 is stored as 0, and 30 stays 30.
    station.autoSave.choices.intervalSeconds = std::max<int32_t>(0, interval.seconds);
    showAutoSaveChoices(station);
}
void run(Station& station, const RecordInput&) {
    recordInput(station);
}
void run(Station& station, const StartRecordingInput& start) {
    startRecordingInput(station, start.path);
}
void run(Station& station, const StopRecordingInput&) {
    stopRecordingInput(station);
}
void run(Station& station, const OpenRecording& open) {
    openRecording(station, open.path);
}
void run(Station& station, const CloseRecording&) {
    closeRecording(station, false);
}
void run(Station& station, const ToggleRealTimePlayback&) {
    toggleRealTimePlayback(station);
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
    chooseSoundDevices(station);
}
void run(Station& station, const ChooseDevices& choose) {
    useSoundDevices(station, choose.devices);
}
void run(Station& station, const ChooseRadio&) {
    chooseRadio(station);
}
void run(Station& station, const SetRadio& set) {
    useRadio(station, set.choice);
}
void run(Station& station, const SetMonitorOpen& set) {
    setMonitorOpen(station, set.open);
}
void run(Station& station, const ToggleLock&) {
    toggleLock(station);
}
void run(Station& station, const SetLock& lock) {
    // Toggles only when the wanted state differs, so a repeated SetLock on changes nothing, and
    // turning the lock on or off still goes through toggleLock.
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
    // The window is given the current identification to start from; an empty result leaves it
    // unchanged.
    if (auto chosen = station.ports.window->chooseIdentification(station.identification)) {
        setIdentification(station, *chosen);
    }
}
void run(Station& station, const SetTransmitPlan& given) {
    setTransmitPlan(station, given.plan);
}
void run(Station& station, const ChooseTransmitPlan&) {
    // As with the identification, an empty result keeps the plan in use and the picture source is
    // not told anything.
    if (auto chosen = station.ports.window->chooseTransmitPlan(station.transmitPlan)) {
        setTransmitPlan(station, *chosen);
    }
}
void run(Station& station, const ShowHelp&) {
    station.ports.window->showHelp(kHelpCaption, helpSections());
}
void run(Station& station, const ShowAbout&) {
    station.ports.window->showAbout(kAboutCaption, aboutText());
}
void run(Station& station, const Exit&) {
    // When the Morse goes first the window stays open; identifyAfterBufferPlayed closes it once
    // thenExit is reached.
    if (identifyBeforeExit(station)) return;
    station.ports.window->close();
}

}  // namespace

void runStationCommand(Station& station, const StationCommand& command) {
    prepareForEvent(station);
    // The overload of run is picked by the command's type at compile time, so a new command type
    // needs a run of its own before this builds.
    std::visit([&station](const auto& intent) { run(station, intent); }, command);
    tellReceiverLock(station.lock, station.state);
    showOnAir(station);
    // The mode commands have already published once. publishView compares with the last view
    // given, so this second call sends only what has changed since.
    publishView(station);
}

// Both actions hold a reference to the station, so it must outlive the window that keeps them.
WindowActions stationWindowActions(Station& station) {
    return WindowActions{
        [&station](const StationCommand& command) { runStationCommand(station, command); },
        [&station] { stopStation(station); },
    };
}
