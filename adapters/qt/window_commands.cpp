// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/window_commands.h"

#include "adapters/qt/control_ids.h"
#include "rx/lock/line_lock.h"
#include "signal/signal_format.h"

namespace {

// Pairs an id with a complete command, arguments included, so that whoever receives the command
// needs no knowledge of the control that gave it.
struct WindowCommand {
    int id;
    StationCommand command;
};

// Searched from the top, and the first row with a matching id wins, so a second row for the same
// id would never be reached. Controls that share a command type differ in the value they carry:
// the two rate items both give ChangeRate, one with kLowRate and one with kHighRate. The slider
// rows fill in the setting alone, not a position. A new control or menu item gives no command
// until it has a row here.
const WindowCommand kWindowCommands[] = {
    {kTransmitButtonId, Transmit{}},
    {kReceiveButtonId, Receive{}},
    {kTxRxButtonId, TransmitAndReceive{}},
    {kRate8000CommandId, ChangeRate{kLowRate}},
    {kRate11025CommandId, ChangeRate{kHighRate}},
    {kCapturePictureButtonId, CapturePicture{}},
    {kCaptureFolderCommandId, ChooseCaptureFolder{}},
    {kCapturePngCommandId, ToggleCapturePng{}},
    {kAutoSaveCommandId, ToggleAutoSave{}},
    {kOpenRecordingCommandId, OpenRecording{}},
    {kCloseRecordingCommandId, CloseRecording{}},
    {kRealTimePlaybackCommandId, ToggleRealTimePlayback{}},
    {kRecordInputCommandId, RecordInput{}},
    {kAutoSaveIntervalCommandId, SetAutoSaveInterval{kDefaultAutoSaveSeconds}},
    {kVideoSourceButtonId, ChooseVideoSource{}},
    {kVideoFormatButtonId, ChooseVideoFormat{}},
    {kAdjustOutputButtonId, AdjustOutputLevels{}},
    {kAdjustInputCommandId, AdjustInputLevels{}},
    {kSoundDevicesCommandId, ChooseSoundDevices{}},
    {kRadioCommandId, ChooseRadio{}},
    // The backend by its name on the command line and in the settings file.
    {kUseCableButtonId, ChooseDevices{SoundDevices{"loopback", "", ""}}},
    {kTransmitPlanCommandId, ChooseTransmitPlan{}},
    {kIdentificationCommandId, ChooseIdentification{}},
    {kLowPass800OptionId, ChooseLowPass{800}},
    {kLowPass1200OptionId, ChooseLowPass{1200}},
    {kLowPass1500OptionId, ChooseLowPass{1500}},
    {kLowPassAutoOptionId, ChooseLowPass{kAutomaticLowPass}},
    {kLockCheckId, ToggleLock{}},
    {kRollUpButtonId, Roll{+1}},
    {kRollDownButtonId, Roll{-1}},
    {kAverageCheckId, ToggleAveraging{}},
    {kHelpCommandId, ShowHelp{}},
    {kAboutCommandId, ShowAbout{}},
    {kExitCommandId, Exit{}},
    {kFrameLineSliderId, Scroll{Setting::frameLines}},
    {kFrameFineSliderId, Scroll{Setting::frameSamples}},
    {kSlantSliderId, Scroll{Setting::slant}},
    {kBrightnessSliderId, Scroll{Setting::brightness}},
    {kContrastSliderId, Scroll{Setting::contrast}},
    {kNcoSliderId, Scroll{Setting::ncoFrequency}},
};

}  // namespace

// Returns a copy of the table's command, so a caller may change its values without touching the
// table. The signature fits the commandOf pointer of WindowDescription; the two have to change
// together.
std::optional<StationCommand> windowCommandOf(int id) {
    for (const WindowCommand& entry : kWindowCommands) {
        if (entry.id == id) return entry.command;
    }
    // An id without a row is an ordinary case, not an error: the caller has to test the result
    // before using it.
    return std::nullopt;
}
