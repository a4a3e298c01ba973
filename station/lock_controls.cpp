#include "station/lock_controls.h"

#include "station/control_ids.h"
#include "station/monitor_feed.h"
#include "station/readout_format.h"
#include "station/window_initialisation.h"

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

constexpr int32_t kAveragedFrames = 4;

void checkLowPassOption(Station& station) {
    const int32_t filter =
        station.lock.enabled ? station.lock.settings.lowPassCutoff : station.state.lowPassCutoff;
    for (const LowPassOption& option : kLowPassOptions) {
        station.ports.window->setCheck(option.id, option.cutoff == filter);
    }
}

}  // namespace

void showLockMode(Station& station) {
    const ReceiverLock& lock = station.lock;
    WindowPort& window = *station.ports.window;
    window.setCheck(kLockCheckId, lock.enabled);
    window.setCheck(kAverageCheckId, lock.settings.averageFrames > 1);
    for (int id : kManualOnlyControls) window.setEnabled(id, !lock.enabled);
    for (int id : kLockOnlyControls) window.setEnabled(id, lock.enabled);
    checkLowPassOption(station);
    showLockReadouts(station);
}

void rollPicture(Station& station, int lines) {
    rollLockedPicture(station.lock, lines);
    // The operator sees the picture move now, not when the next buffer comes in.
    if (!station.lock.receiver) return;
    station.ports.window->paintRxPicture(station.lock.receiver->rows());
    feedMonitorRxRows(station, station.lock.receiver->rows());
}

void toggleLock(Station& station) {
    ReceiverLock& lock = station.lock;
    lock.enabled = !lock.enabled;
    // The receiver was not fed while off: it starts over on the next buffer.
    if (lock.enabled) restartReceiverLock(lock);
    showLockMode(station);
}

void toggleAveraging(Station& station) {
    LockSettings& settings = station.lock.settings;
    settings.averageFrames = settings.averageFrames > 1 ? 1 : kAveragedFrames;
    station.ports.window->setCheck(kAverageCheckId, settings.averageFrames > 1);
}

void chooseLowPass(Station& station, int32_t cutoff) {
    if (cutoff != kAutomaticLowPass) station.state.lowPassCutoff = cutoff;
    if (station.lock.enabled) station.lock.settings.lowPassCutoff = cutoff;
}

void showLockReadouts(Station& station) {
    const std::string indicator = station.lock.enabled
                                      ? lockIndicatorText(lockIndicator(station.lock))
                                      : std::string(kManualIndicatorText);
    station.ports.window->setControlText(kLockIndicatorId, indicator);
    showReadout(station, kFrameRateReadoutId);
    feedMonitorLock(station);
}

void showLockFigures(Station& station) {
    if (!station.ports.window) return;
    station.ports.window->showLockStatus(lockIndicator(station.lock));
    showLockReadouts(station);
}

std::string frameRateText(const Station& station) {
    if (station.lock.enabled) {
        const LockIndicator indicator = lockIndicator(station.lock);
        if (indicator.locked) return fittedReadout(indicator.frameRate);
    }
    return fittedReadout(frameRateReadout(station.state));
}
