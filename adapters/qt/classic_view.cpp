#include "adapters/qt/classic_view.h"

#include "adapters/qt/control_ids.h"
#include "rx/lock/line_lock.h"
#include "signal/signal_format.h"

namespace {

// What only the manual chain reads, and what only the lock does.
constexpr int kManualOnlyControls[] = {kFrameLineSliderId, kFrameFineSliderId, kSlantSliderId,
                                       kNcoSliderId};
constexpr int kLockOnlyControls[] = {kRollUpButtonId, kRollDownButtonId, kAverageCheckId,
                                     kLowPassAutoOptionId};

struct LowPassOption {
    int id;
    int32_t cutoff;
};
constexpr LowPassOption kLowPassOptions[] = {
    {kLowPass800OptionId, 800},
    {kLowPass1200OptionId, 1200},
    {kLowPass1500OptionId, 1500},
    {kLowPassAutoOptionId, kAutomaticLowPass},
};

struct BarOf {
    Setting setting;
    int id;
};
constexpr BarOf kBars[] = {
    {Setting::frameLines, kFrameLineSliderId}, {Setting::frameSamples, kFrameFineSliderId},
    {Setting::slant, kSlantSliderId},          {Setting::brightness, kBrightnessSliderId},
    {Setting::contrast, kContrastSliderId},    {Setting::ncoFrequency, kNcoSliderId},
};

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
    const auto changed = [before](auto field) { return !before || field(*before); };
    if (changed([&](const StationView& old) { return old.mode != view.mode; })) {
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
        for (int id : kManualOnlyControls) window.setEnabled(id, !view.lockOn);
        for (int id : kLockOnlyControls) window.setEnabled(id, view.lockOn);
    }
    if (changed([&](const StationView& old) { return old.averaging != view.averaging; })) {
        window.setCheck(kAverageCheckId, view.averaging);
    }
    if (changed([&](const StationView& old) { return old.lowPass != view.lowPass; })) {
        for (const LowPassOption& option : kLowPassOptions) {
            window.setCheck(option.id, option.cutoff == view.lowPass);
        }
    }
    if (changed([&](const StationView& old) { return old.lockText != view.lockText; })) {
        window.setControlText(kLockIndicatorId, view.lockText);
    }
    for (const ReadoutOf& readout : kReadouts) {
        const std::string& text = view.readouts.*readout.text;
        if (changed([&](const StationView& old) { return old.readouts.*readout.text != text; })) {
            window.setControlText(readout.id, text);
        }
    }
    for (const BarOf& bar : kBars) {
        const SettingBar& now = view.bar(bar.setting);
        const SettingBar* old = before ? &before->bar(bar.setting) : nullptr;
        if (!old || old->minimum != now.minimum || old->maximum != now.maximum) {
            window.setScrollRange(bar.id, now.minimum, now.maximum);
        }
        if (!old || old->thumb != now.thumb) window.setScrollPos(bar.id, now.thumb);
    }
    if (changed([&](const StationView& old) { return old.capturePng != view.capturePng; })) {
        window.setCheck(kCapturePngCommandId, view.capturePng);
    }
}
