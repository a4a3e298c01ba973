// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/lock_controls.h"

#include "station/monitor_feed.h"
#include "station/readout_format.h"
#include "station/readouts.h"

namespace {

// Puts the operator's lock controls into effect and copies the lock's state into station.view.
// Each switch changes the settings first and then refreshes the part of the view that depends on
// them; showLockMode refreshes it all. showLockReadouts takes one indicator and makes the text,
// the frame rate and the Monitor's line from it, so they agree with each other.
constexpr int32_t kAveragedFrames = 4;

void checkLowPassOption(Station& station) {
    station.view.lowPass =
        station.lock.enabled ? station.lock.settings.lowPassCutoff : station.state.lowPassCutoff;
}

}  // namespace

void showLockMode(Station& station) {
    const ReceiverLock& lock = station.lock;
    station.view.lockOn = lock.enabled;
    station.view.averaging = lock.settings.averageFrames > 1;
    checkLowPassOption(station);
    showLockReadouts(station);
}

void rollPicture(Station& station, int lines) {
    // The roll is handed to the lock even when there is no receiver; only the repaint needs one.
    rollLockedPicture(station.lock, lines);
    // The operator sees the picture move now, not when the next buffer comes in.
    if (!station.lock.receiver) return;
    station.ports.window->paintRxPicture(
        RxScreenRows(station.lock.receiver->rows(), kRxScreenBytes));
    feedMonitorRxRows(station, station.lock.receiver->rows());
}

void toggleLock(Station& station) {
    ReceiverLock& lock = station.lock;
    lock.enabled = !lock.enabled;
    // The receiver was not fed while off: it starts over on the next buffer.
    if (lock.enabled) restartReceiverLock(lock);
    // Comes after the restart, so the read-outs are taken from the lock as it starts over.
    showLockMode(station);
}

void toggleAveraging(Station& station) {
    LockSettings& settings = station.lock.settings;
    settings.averageFrames = settings.averageFrames > 1 ? 1 : kAveragedFrames;
    station.view.averaging = settings.averageFrames > 1;
}

void chooseLowPass(Station& station, int32_t cutoff) {
    // Auto is no cutoff for the manual chain, which keeps its last one. With the lock on, 1200
    // sets both filters and Auto after it changes only the lock's; with the lock off, Auto changes
    // neither and the view goes back to the manual cutoff.
    if (cutoff != kAutomaticLowPass) station.state.lowPassCutoff = cutoff;
    if (station.lock.enabled) station.lock.settings.lowPassCutoff = cutoff;
    checkLowPassOption(station);
}

bool lockHearsNoSound(const Station& station) {
    return station.lock.enabled && station.audio.inputWanted && !station.audio.inputStream;
}

void showLockReadouts(Station& station) {
    const bool noSound = lockHearsNoSound(station);
    // With the lock off or without sound an empty indicator stands in, so old figures reach
    // neither the view nor the Monitor.
    const LockIndicator indicator =
        station.lock.enabled && !noSound ? lockIndicator(station.lock) : LockIndicator{};
    station.view.lock = indicator;
    station.view.lockText = !station.lock.enabled ? std::string(kManualIndicatorText)
                            : noSound             ? std::string(kNoSoundIndicatorText)
                                                  : lockIndicatorText(indicator);
    station.view.readouts.frameRate = frameRateText(station, indicator);
    feedMonitorLock(station, indicator);
}

void showLockFigures(Station& station) {
    // Without a window the Monitor's lock line is not fed either.
    if (station.ports.window) showLockReadouts(station);
}
