// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/classic_view.h"

#include "adapters/qt/control_ids.h"
#include "adapters/qt/window_commands.h"
#include "signal/signal_format.h"

namespace {

// What only the manual chain reads, and what only the lock does.
constexpr int kManualOnlyControls[] = {kFrameLineSliderId, kFrameFineSliderId, kSlantSliderId,
                                       kNcoSliderId};
constexpr int kLockOnlyControls[] = {kRollUpButtonId, kRollDownButtonId, kAverageCheckId,
                                     kLowPassAutoOptionId};

// The options and bars, whose cutoff and setting are those of the command each gives.
constexpr int kLowPassOptions[] = {kLowPass800OptionId, kLowPass1200OptionId, kLowPass1500OptionId,
                                   kLowPassAutoOptionId};
constexpr int kBars[] = {kFrameLineSliderId,  kFrameFineSliderId, kSlantSliderId,
                         kBrightnessSliderId, kContrastSliderId,  kNcoSliderId};

// The id must have a command, since the result is dereferenced unchecked, and that command must be
// of the type asked for, or std::get throws std::bad_variant_access. An id added to
// kLowPassOptions or kBars therefore needs a ChooseLowPass or a Scroll command.
template <typename Command>
Command commandOf(int id) {
    return std::get<Command>(*windowCommandOf(id));
}

// Pairs a text of the view with the control that shows it, through a pointer to member, so one
// loop can compare and set the read-outs.
struct ReadoutOf {
    std::string Readouts::*text;
    int id;
};
constexpr ReadoutOf kReadouts[] = {
    {&Readouts::frameRate, kFrameRateReadoutId},   {&Readouts::slant, kSlantReadoutId},
    {&Readouts::brightness, kBrightnessReadoutId}, {&Readouts::contrast, kContrastReadoutId},
    {&Readouts::ncoFrequency, kNcoReadoutId},
};

}  // namespace

void showClassicView(WindowControls& window, const StationView& view, const StationView* before) {
    // True when there is no earlier view, so the first call sets everything, or when the test
    // given finds a difference. The short circuit keeps before from being dereferenced when it is
    // null.
    const auto changed = [before](auto field) { return !before || field(*before); };
    if (changed([&](const StationView& old) { return old.mode != view.mode; })) {
        // The three are set together, so the button of the mode just left is released in the same
        // pass.
        window.setCheck(kReceiveButtonId, view.mode == StationMode::receive);
        window.setCheck(kTransmitButtonId, view.mode == StationMode::transmit);
        window.setCheck(kTxRxButtonId, view.mode == StationMode::transmitAndReceive);
    }
    if (changed([&](const StationView& old) { return old.rate != view.rate; })) {
        window.setCheck(kRate8000CommandId, view.rate == kLowRate);
        window.setCheck(kRate11025CommandId, view.rate == kHighRate);
    }
    if (changed([&](const StationView& old) { return old.lockOn != view.lockOn; })) {
        window.setCheck(kLockCheckId, view.lockOn);
        // The two groups are switched opposite ways: with the lock on the frame, slant and
        // oscillator sliders are greyed and the roll buttons, averaging and the automatic filter
        // become usable; with it off, the reverse.
        for (int id : kManualOnlyControls) window.setEnabled(id, !view.lockOn);
        for (int id : kLockOnlyControls) window.setEnabled(id, view.lockOn);
    }
    if (changed([&](const StationView& old) { return old.averaging != view.averaging; })) {
        window.setCheck(kAverageCheckId, view.averaging);
    }
    if (changed([&](const StationView& old) { return old.lowPass != view.lowPass; })) {
        for (int id : kLowPassOptions) {
            // The cutoff is read from the command the option itself gives, so the option checked
            // is the one that would choose the present filter, with no second table to keep in
            // step.
            window.setCheck(id, commandOf<ChooseLowPass>(id).cutoff == view.lowPass);
        }
    }
    if (changed([&](const StationView& old) { return old.lockText != view.lockText; })) {
        window.setControlText(kLockIndicatorId, view.lockText);
    }
    for (const ReadoutOf& readout : kReadouts) {
        const std::string& text = view.readouts.*readout.text;
        // The reference is to the new view's text, and the same member of the old view is compared
        // with it, so a change in one read-out leaves the others untouched.
        if (changed([&](const StationView& old) { return old.readouts.*readout.text != text; })) {
            window.setControlText(readout.id, text);
        }
    }
    for (int id : kBars) {
        // The bar's own scroll command tells which setting it belongs to, and so which bar of the
        // view to read.
        const Setting setting = commandOf<Scroll>(id).setting;
        const SettingBar& now = view.bar(setting);
        const SettingBar* old = before ? &before->bar(setting) : nullptr;
        // The range goes first, so that a new thumb position arrives when the range it belongs to
        // is already set. If the range grows from 0..100 to 0..200 and the thumb moves to 150, the
        // position is not handed over while 100 is still the end.
        if (!old || old->minimum != now.minimum || old->maximum != now.maximum) {
            window.setScrollRange(id, now.minimum, now.maximum);
        }
        // Compared apart from the range, so an ordinary scroll sends the position alone.
        if (!old || old->thumb != now.thumb) window.setScrollPos(id, now.thumb);
    }
    if (changed([&](const StationView& old) { return old.cableOffered != view.cableOffered; })) {
        window.setShown(kUseCableButtonId, view.cableOffered);
    }
    if (changed([&](const StationView& old) { return old.capturePng != view.capturePng; })) {
        window.setCheck(kCapturePngCommandId, view.capturePng);
    }
    if (changed([&](const StationView& old) { return old.autoSave != view.autoSave; })) {
        window.setCheck(kAutoSaveCommandId, view.autoSave);
    }
    if (changed(
            [&](const StationView& old) { return old.inputRecording != view.inputRecording; })) {
        // The recording is held as a value that is empty when none is made; the item is checked
        // while there is one. Changing from one recording to another sets the same check again.
        window.setCheck(kRecordInputCommandId, !view.inputRecording.empty());
    }
    if (changed([&](const StationView& old) {
            return old.playingRecording != view.playingRecording;
        })) {
        // Closing is offered just while a recording is being played, that is, while the value is
        // not empty.
        window.setEnabled(kCloseRecordingCommandId, !view.playingRecording.empty());
    }
    if (changed([&](const StationView& old) {
            return old.realTimePlayback != view.realTimePlayback;
        })) {
        window.setCheck(kRealTimePlaybackCommandId, view.realTimePlayback);
    }
}
