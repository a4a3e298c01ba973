// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/receiver_lock.h"

#include <algorithm>

// Runs the receiver from its creation to the figures shown for it. receiveLocked makes one when
// samples arrive and there is none, or when the input rate has changed; restarting just discards
// it, so the next samples begin afresh. The roll and settings live in ReceiverLock, outlast any
// one receiver and are applied to its successor. Telling, rolling and reading the indicator all
// allow for there being no receiver.
void restartReceiverLock(ReceiverLock& lock) {
    lock.receiver.reset();
}

void receiveLocked(ReceiverLock& lock, const StationState& state, const uint8_t* samples,
                   size_t count, const LineLockReceiver::FrameHandler& onFrame) {
    if (!lock.receiver || lock.receiver->inputRate() != state.inputRate) {
        // A live stream opens at any point of a transmission, so its start is no frame start.
        lock.receiver = std::make_unique<LineLockReceiver>(state.inputRate, lock.streamIsRecording);
        lock.receiver->roll(lock.roll);
        lock.receiver->setSettings(receiverSettingsOf(lock, state));
    }
    lock.receiver->receive(samples, count, onFrame);
}

LockSettings receiverSettingsOf(const ReceiverLock& lock, const StationState& state) {
    LockSettings settings = lock.settings;
    // The trims come from the operator's brightness and contrast, replacing any in lock.settings.
    settings.trims = LevelTrims{state.brightness, state.contrast};
    return settings;
}

void tellReceiverLock(ReceiverLock& lock, const StationState& state) {
    if (!lock.receiver) return;
    const LockSettings wanted = receiverSettingsOf(lock, state);
    const LockSettings& told = lock.receiver->settings();
    // The receiver is told only when one of these values differs. A setting that is not compared
    // here does not reach a running receiver by its own change.
    if (wanted.lowPassCutoff == told.lowPassCutoff && wanted.averageFrames == told.averageFrames &&
        wanted.trims.brightness == told.trims.brightness &&
        wanted.trims.contrast == told.trims.contrast) {
        return;
    }
    lock.receiver->setSettings(wanted);
}

bool lockFiguresDue(ReceiverLock& lock, const StationState& state, size_t count) {
    lock.samplesSinceFigures += static_cast<int64_t>(count);
    // At least 1, so that the remainder below never divides by zero at a very low input rate.
    const int64_t interval = std::max<int64_t>(1, state.inputRate / kLockFiguresPerSecond);
    if (lock.samplesSinceFigures < interval) return false;
    // The excess is carried over to keep the average pace. With an interval of 800 and buffers of
    // 500, the second buffer reaches 1000, is due and leaves 200; the fourth reaches 1200 and
    // leaves 400.
    lock.samplesSinceFigures %= interval;
    return true;
}

void rollLockedPicture(ReceiverLock& lock, int lines) {
    // A remainder takes the sign of its dividend, so the second step brings it into 0 to
    // kFrameLines - 1: rolling by -1 from 0 gives kFrameLines - 1.
    lock.roll = ((lock.roll + lines) % kFrameLines + kFrameLines) % kFrameLines;
    // A running receiver gets just this step, whereas a new one is given the total.
    if (lock.receiver) lock.receiver->roll(lines);
}

LockIndicator lockIndicator(const ReceiverLock& lock) {
    LockIndicator indicator;
    if (!lock.receiver) return indicator;
    const LockStatus& status = lock.receiver->status();
    // Holding counts as locked too; the fields below are filled only then and otherwise keep their
    // defaults.
    indicator.locked = status.state != LockState::searching;
    if (!indicator.locked) return indicator;
    indicator.holding = status.state == LockState::holding;
    indicator.framing = status.framing == Framing::mark    ? FrameSource::mark
                        : status.framing == Framing::start ? FrameSource::start
                                                           : FrameSource::none;
    indicator.clockOffsetPpm = status.clockOffsetPpm;
    indicator.tuningOffsetHz = status.tuningOffsetHz;
    indicator.narrowBand = status.narrowBand;
    indicator.snrDb = status.snrDb;
    // Samples per second divided by the samples in a frame, its lines times the measured line
    // period, gives frames per second.
    indicator.frameRate = lock.receiver->inputRate() / (kFrameLines * status.linePeriod);
    return indicator;
}
