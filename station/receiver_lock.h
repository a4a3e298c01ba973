// SPDX-License-Identifier: GPL-3.0-or-later
// The station's side of the locked receiver: whether the lock is on, the operator's choices
// for it (low-pass, averaging, roll), and the receiver itself, which runs over the stream of
// input buffers. With the lock off the frame demodulator and reconstruction run exactly as
// before, and none of this is consulted.
#pragma once

#include <memory>

#include "ports/window.h"
#include "rx/lock/line_lock.h"
#include "station/station_state.h"

struct ReceiverLock {
    bool enabled = true;
    // The operator's low-pass and averaging for the lock; the trims it is told are the state's.
    LockSettings settings;
    // Lines the operator has rolled the picture by, kept across new receivers.
    int32_t roll = 0;
    // The input stream is a recording, whose start is a frame's start.
    bool streamIsRecording = false;
    // Made for the input rate when the first buffer of an input stream arrives.
    std::unique_ptr<LineLockReceiver> receiver;
    // Input samples taken since the lock's figures were last shown.
    int64_t samplesSinceFigures = 0;
};

// How often the lock's figures are shown while the input arrives.
inline constexpr int kLockFiguresPerSecond = 12;

// Starts the lock over for a new input stream: the next buffer begins a new receiver.
void restartReceiverLock(ReceiverLock& lock);

// The settings the receiver runs with: the lock's own with the state's brightness and contrast.
LockSettings receiverSettingsOf(const ReceiverLock& lock, const StationState& state);
// A setting changed: the receiver is told, when it runs with other ones.
void tellReceiverLock(ReceiverLock& lock, const StationState& state);

// Runs one received buffer of `count` samples through the lock, creating the receiver at the
// station's input rate (and telling it the settings) when needed; onFrame is called with each
// completed frame.
void receiveLocked(ReceiverLock& lock, const StationState& state, const uint8_t* samples,
                   size_t count, const LineLockReceiver::FrameHandler& onFrame);

// Counts count more samples taken by the lock; true when its figures are due on screen again,
// a kLockFiguresPerSecond-th of a second of input after they were last.
bool lockFiguresDue(ReceiverLock& lock, const StationState& state, size_t count);

// Rolls the picture by `lines` (up when positive).
void rollLockedPicture(ReceiverLock& lock, int lines);

// What the window's lock indicator shows; the frame rate is the input rate over 60 measured
// line periods.
LockIndicator lockIndicator(const ReceiverLock& lock);
