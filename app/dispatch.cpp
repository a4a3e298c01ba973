/*
 * Routes the station's events to the code that handles them and switches the sound streams between
 * sending, receiving and both. dispatchWindowEvent is the way in for messages and hands commands
 * to runCommand, where ids without a case go on to the lock controls. runOwnHandler is a second
 * way in, for buttons and options that act by themselves. Both work on the Station passed to them.
 * Colour messages return a brush handle, or 0 where no rule fits; the other messages return 0.
 */
#include "app/dispatch.h"

#include "app/control_colours.h"
#include "app/control_ids.h"
#include "app/info_boxes.h"
#include "app/lock_controls.h"
#include "app/scroll_handling.h"
#include "app/sound_level_program.h"
#include "app/window_initialisation.h"
#include "rx/picture_capture.h"
#include "tx/video_source.h"

namespace {

// Only the low word of wParam is the id; the high word of a WM_COMMAND can carry a notification
// code and must not take part in the comparison.
int commandId(const Event& event) {
    return static_cast<int>(lowWord(event.wParam));
}

void shutDown(Station& station) {
    station.brushSets = 0;
    closeAudio(station);
    station.ports.window->quit();
}

intptr_t answerColourMessage(const Event& event) {
    // wParam carries the colours to fill in; without one the answer is the brush alone.
    DeviceColours unused;
    // The record belongs to the sender and is filled in before this returns, so it has to live
    // just as long as the call.
    DeviceColours* colours =
        event.wParam ? reinterpret_cast<DeviceColours*>(event.wParam) : &unused;
    return answerControlColour(static_cast<int>(event.lParam), *colours);
}

// Both streams are closed before the state is reset, so neither is left open at the old rate. The
// last step sends WM_INITDIALOG through the dispatcher again, which sets the window up from the
// reset state. That makes dispatchWindowEvent re-enter itself while the command is still being
// handled, so code after runCommand must not count on state read earlier.
void changeSampleRate(Station& station, int32_t rate) {
    closeInputStream(station);
    closeOutputStream(station);
    resetForSampleRate(station.state, rate);
    // Both filters go back to where they start: 1200 Hz for the manual chain, Auto for the lock.
    station.lock.settings.lowPassCutoff = kAutomaticLowPass;
    disconnectCapture(station);
    dispatchWindowEvent(station, Event{WM_INITDIALOG, 0, 0, {}});
}

void runCommand(Station& station, const Event& event) {
    WindowPort& window = *station.ports.window;
    switch (commandId(event)) {
        case kTransmitButtonId:
            // Transmit gives up the input, and Receive below gives up the output. TX+RX closes
            // neither: it opens and starts the output and leaves the input as it is.
            closeInputStream(station);
            openOutputStream(station);
            startOutputStream(station);
            break;
        case kReceiveButtonId:
            openInputStream(station);
            closeOutputStream(station);
            break;
        case kTxRxButtonId:
            openOutputStream(station);
            startOutputStream(station);
            break;
        case kRate8000CommandId:
            changeSampleRate(station, 8000);
            break;
        case kRate11025CommandId:
            changeSampleRate(station, 11025);
            break;
        case kAdjustInputCommandId:
            startSoundLevelProgram(station);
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
            // Ids that runOwnHandler has already served arrive here too.
            runLockCommand(station, commandId(event));
            break;
    }
}

// A stream failed or could not be opened: say why and drop it, so that the next Receive or
// Transmit opens a new one. A loss reported by a stream already replaced leaves the new one.
void handleSoundLost(Station& station, const Event& event) {
    // The text is shown even when the report comes from a stream that has been replaced; the check
    // below protects just the streams.
    station.ports.window->showStatus(event.text);
    if (!fromOpenStream(station.audio, event.sound)) return;
    if (event.sound.direction == SoundDirection::input) {
        closeInputStream(station);
    } else {
        closeOutputStream(station);
    }
}

}  // namespace

intptr_t dispatchWindowEvent(Station& station, const Event& event) {
    // These two calls come before the switch, so they run for every message, even one that falls
    // through to the default case.
    capFrameLength(station.state);
    setUpAudioForEvent(station);
    switch (event.message) {
        case WM_INITDIALOG:
            initialiseWindow(station);
            return 0;
        case WM_CTLCOLORDLG:
            // The dialog's own background needs no text colour, so wParam is not read here.
            return kBackgroundBrush;
        case WM_DESTROY:
            shutDown(station);
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORLISTBOX:
            return answerColourMessage(event);
        case WM_APP_SOUND_OPENED:
            handleInputOpened(station, event.sound);
            return 0;
        case WM_APP_SOUND_RECORDED:
            handleInputData(station, event.sound);
            return 0;
        case WM_APP_SOUND_PLAYED:
            handleOutputDone(station, event.sound);
            return 0;
        case WM_VSCROLL:
            handleVerticalScroll(station, event);
            return 0;
        case WM_HSCROLL:
            handleHorizontalScroll(station, event);
            return 0;
        case WM_COMMAND:
            runCommand(station, event);
            return 0;
        case WM_APP_SOUND_LOST:
            handleSoundLost(station, event);
            return 0;
        case WM_APP_STATUS:
            station.ports.window->showStatus(event.text);
            return 0;
        default:
            return 0;
    }
}

void runOwnHandler(Station& station, const Event& event) {
    // Other messages are turned away first, because their wParam is not a command id and its low
    // word could match one by chance.
    if (event.message != WM_COMMAND) return;
    switch (commandId(event)) {
        case kCapturePictureButtonId:
            capturePicture(station);
            break;
        case kVideoSourceButtonId:
            showVideoSourceDialog(station);
            break;
        case kVideoFormatButtonId:
            showVideoFormatDialog(station);
            break;
        case kAdjustOutputButtonId:
            startSoundLevelProgram(station);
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
            // Auto goes through the same call as the fixed cutoffs, with a marker value in place
            // of a frequency.
            chooseLowPass(station, kAutomaticLowPass);
            break;
        default:
            break;
    }
}
