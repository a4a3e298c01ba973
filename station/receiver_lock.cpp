#include "station/receiver_lock.h"

void restartReceiverLock(ReceiverLock& lock) {
    lock.receiver.reset();
}

void receiveLocked(ReceiverLock& lock, const StationState& state, const uint8_t* samples,
                   size_t count, const LineLockReceiver::FrameHandler& onFrame) {
    if (!lock.receiver || lock.receiver->inputRate() != state.inputRate) {
        // A live stream opens at any point of a transmission, so its start is no frame start.
        lock.receiver = std::make_unique<LineLockReceiver>(state.inputRate, false);
        lock.receiver->roll(lock.roll);
    }
    lock.settings.trims = LevelTrims{state.brightness, state.contrast};
    lock.receiver->setSettings(lock.settings);
    lock.receiver->receive(samples, count, onFrame);
}

void rollLockedPicture(ReceiverLock& lock, int lines) {
    lock.roll = ((lock.roll + lines) % kFrameLines + kFrameLines) % kFrameLines;
    if (lock.receiver) lock.receiver->roll(lines);
}

LockIndicator lockIndicator(const ReceiverLock& lock) {
    LockIndicator indicator;
    if (!lock.receiver) return indicator;
    const LockStatus& status = lock.receiver->status();
    indicator.locked = status.state == LockState::locked;
    if (!indicator.locked) return indicator;
    indicator.clockOffsetPpm = status.clockOffsetPpm;
    indicator.tuningOffsetHz = status.tuningOffsetHz;
    indicator.snrDb = status.snrDb;
    indicator.frameRate = lock.receiver->inputRate() / (kFrameLines * status.linePeriod);
    return indicator;
}
