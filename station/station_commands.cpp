#include "station/station_commands.h"

#include "station/control_ids.h"
#include "station/info_boxes.h"
#include "station/lock_controls.h"
#include "station/picture_capture.h"
#include "station/scroll_handling.h"
#include "station/sound_level_program.h"
#include "station/tx_screen.h"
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
}

void receive(Station& station) {
    prepareForEvent(station);
    openInputStream(station);
    closeOutputStream(station);
    station.mode = StationMode::receive;
    showStationMode(station);
}

void transmitAndReceive(Station& station) {
    prepareForEvent(station);
    openOutputStream(station);
    startOutputStream(station);
    station.mode = StationMode::transmitAndReceive;
    showStationMode(station);
}

void returnToReceive(Station& station) {
    prepareForEvent(station);
    if (!station.audio.inputWanted) openInputStream(station);
    closeOutputStream(station);
    station.mode = StationMode::receive;
    showStationMode(station);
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
    initialiseWindow(station);
    station.mode = kStartingMode;
    showStationMode(station);
    showCaptureChoices(station);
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

void runControlCommand(Station& station, int id) {
    prepareForEvent(station);
    WindowPort& window = *station.ports.window;
    switch (id) {
        case kTransmitButtonId:
            window.showStatus(modeStatusText(StationMode::transmit));
            transmit(station);
            break;
        case kReceiveButtonId:
            window.showStatus(modeStatusText(StationMode::receive));
            receive(station);
            break;
        case kTxRxButtonId:
            window.showStatus(modeStatusText(StationMode::transmitAndReceive));
            transmitAndReceive(station);
            break;
        case kRate8000CommandId:
            changeSampleRate(station, kLowRate);
            window.showStatus(rateResetText(kLowRate));
            break;
        case kRate11025CommandId:
            changeSampleRate(station, kHighRate);
            window.showStatus(rateResetText(kHighRate));
            break;
        case kCapturePictureButtonId:
            capturePicture(station);
            break;
        case kCaptureFolderCommandId:
            chooseCaptureFolder(station);
            break;
        case kCapturePngCommandId:
            toggleCaptureFormat(station);
            break;
        case kVideoSourceButtonId:
            showVideoSourceDialog(station);
            break;
        case kVideoFormatButtonId:
            showVideoFormatDialog(station);
            break;
        case kAdjustOutputButtonId:
            startSoundLevelProgram(station, SoundLevels::output);
            break;
        case kAdjustInputCommandId:
            startSoundLevelProgram(station, SoundLevels::input);
            break;
        case kLowPass800OptionId:
            chooseLowPass(station, 800);
            break;
        case kLowPass1200OptionId:
            chooseLowPass(station, 1200);
            break;
        case kLowPass1500OptionId:
            chooseLowPass(station, 1500);
            break;
        case kLowPassAutoOptionId:
            chooseLowPass(station, kAutomaticLowPass);
            break;
        case kHelpCommandId:
            window.messageBox(kHelpCaption, helpText());
            break;
        case kAboutCommandId:
            window.messageBox(kAboutCaption, aboutText());
            break;
        case kExitCommandId:
            window.close();
            break;
        default:
            runLockCommand(station, id);
            break;
    }
}

void scrollSetting(Station& station, int barId, ScrollAction action, uint16_t position) {
    prepareForEvent(station);
    applyScrollAction(station, barId, action, position);
}

WindowActions stationWindowActions(Station& station) {
    return WindowActions{
        [&station](int id) { runControlCommand(station, id); },
        [&station](int barId, ScrollAction action, uint16_t position) {
            scrollSetting(station, barId, action, position);
        },
        [&station] { stopStation(station); },
    };
}
