// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/audio_streaming.h"

#include <algorithm>
#include <string>

#include "rx/demodulator.h"
#include "rx/rx_picture.h"
#include "station/auto_save.h"
#include "station/lock_controls.h"
#include "station/monitor_feed.h"
#include "station/output_refill.h"
#include "station/recordings.h"
#include "station/station.h"

// The window's RX screen shows the rows the receivers lay out.
static_assert(kRxScreenBytes == static_cast<size_t>(kRxShownRows) * kRxRowBytes);

namespace {

// Drives the input and output streams from their notices. A pair of buffers circulates in either
// direction: queued, handled or refilled when its notice comes, then queued again. Input samples
// may also arrive ahead of their buffer, and handleInputData then follows just the remainder. With
// the lock enabled, the lock's receiver makes the picture; otherwise a full buffer goes through
// demodulateFrame and reconstructRxPicture. setUpAudioForEvent must size the buffers before they
// are queued, and notices that do not match the open stream are dropped.
size_t inputLength(const StationState& state) {
    // The buffers hold kMaxFrameLength + 1 samples; a frame never claims more.
    return static_cast<size_t>(std::clamp<int32_t>(state.frameLength, 0, kMaxFrameLength));
}

// Returns the station's own buffer so that the caller can queue the same one again, or null for an
// id that is neither; callers then drop the notice.
std::vector<uint8_t>* bufferNamed(std::vector<uint8_t>& a, std::vector<uint8_t>& b,
                                  SoundBufferId id) {
    if (id == kBufferA) return &a;
    if (id == kBufferB) return &b;
    return nullptr;
}

// The span is a view of the vector's storage, so the vector must not be resized while the stream
// holds it. length must not exceed the buffer's size.
void queueBuffer(SoundStream& stream, std::vector<uint8_t>& buffer, size_t length,
                 SoundBufferId id) {
    stream.queue(std::span<uint8_t>(buffer.data(), length), id);
}

void reportOpenFailure(Station& station, SoundDirection direction) {
    if (!station.ports.events) return;
    std::string reason = "no sound system";
    if (station.ports.sound) {
        reason = station.ports.sound->lastError();
        if (reason.empty()) reason = "unknown error";
    }
    station.ports.events->post(soundLost(direction, 0, reason));
}

// The lock and the tuning aids follow the input sample by sample, whether the samples come as
// they arrive or with their buffer.
// A whole frame of the lock: shown, kept and saved.
LineLockReceiver::FrameHandler lockedFrameHandler(Station& station) {
    // The station is captured by reference and must outlive the handler.
    return [&station](const uint8_t* rows) {
        if (station.ports.window)
            station.ports.window->receivedFrame(RxScreenRows(rows, kRxScreenBytes));
        feedMonitorPicture(station, rows);
        autoSaveFrame(station, rows);
    };
}

void followInput(Station& station, const uint8_t* samples, size_t count) {
    if (count == 0) return;
    // Recording and the monitor come before the lock test, so they get the input with the lock off
    // too.
    recordInputSamples(station, samples, count);
    feedMonitorInput(station, samples, count);
    if (!station.lock.enabled) return;
    // Counted before receiveLocked, whose frame handler calls autoSaveFrame: a frame completed by
    // this block is saved with the block already counted.
    countAutoSaveSamples(station, count);
    receiveLocked(station.lock, station.state, samples, count, lockedFrameHandler(station));
    if (lockFiguresDue(station.lock, station.state, count)) showLockFigures(station);
}

void paintLockedPicture(Station& station) {
    if (!station.lock.receiver) return;
    // A receiver lays no line before it first locks: the live input's receiver leaves a
    // recording's last picture on the screens until it has.
    if (station.audio.keepRecordingPicture) {
        if (station.lock.receiver->status().firstLockSample < 0) {
            showLockFigures(station);
            return;
        }
        // Cleared at the first paint after a lock, so later paints skip the test.
        station.audio.keepRecordingPicture = false;
    }
    feedMonitorRxRows(station, station.lock.receiver->rows());
    if (station.ports.window) {
        station.ports.window->paintRxPicture(
            RxScreenRows(station.lock.receiver->rows(), kRxScreenBytes));
    }
    showLockFigures(station);
}

}  // namespace

void setUpAudioForEvent(Station& station) {
    AudioStreaming& audio = station.audio;
    // Later calls return here and leave the buffers in place, as a stream may hold views of them.
    if (!audio.inputBufferA.empty()) return;
    audio.inputBufferA.assign(kInputBufferBytes, 0);
    audio.inputBufferB.assign(kInputBufferBytes, 0);
    audio.outputBufferA.assign(kOutputBufferBytes, 0);
    audio.outputBufferB.assign(kOutputBufferBytes, 0);
}

// Tells whether a notice belongs to the stream now open in its direction. A notice from a stream
// since closed or replaced has another serial and is refused, as is one that comes when none is
// open.
bool fromOpenStream(const AudioStreaming& audio, const SoundNotice& notice) {
    const SoundStream* open = notice.direction == SoundDirection::input ? audio.inputStream.get()
                                                                        : audio.outputStream.get();
    return open && open->serial() == notice.stream;
}

void openInputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    closeInputStream(station);
    // Must follow closeInputStream, which sets this to false. It stays true even if the opening
    // below fails.
    audio.inputWanted = true;
    SoundBackend* sound = inputSoundOf(station);
    if (sound && station.ports.events) {
        audio.inputStream =
            sound->openInput(static_cast<uint32_t>(station.state.inputRate), *station.ports.events);
    }
    audio.inputTakenLive = 0;
    restartReceiverLock(station.lock);
    // A recording starts where its first frame does, as the sender started it.
    station.lock.streamIsRecording = playsRecording(station);
    if (!audio.inputStream) {
        // A failure of the station's own sound port, or having no sound at all, is reported as
        // lost sound; another source is closed as a recording with its own error.
        if (sound == station.ports.sound) {
            reportOpenFailure(station, SoundDirection::input);
        } else {
            closeRecording(station, false, sound->lastError());
        }
    }
}

void closeInputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    audio.inputStream.reset();
    audio.inputWanted = false;
    audio.inputRecovery.announced = false;
    // openInputStream closes first, so the attempt number changes on opening as well as on
    // closing.
    ++audio.inputRecovery.attempt;
}

void openOutputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    closeOutputStream(station);
    // Replaces the closed state set by closeOutputStream, so startOutputStream can move on to
    // playing even when no stream could be opened.
    audio.outputUse = OutputUse::idle;
    if (station.ports.sound && station.ports.events) {
        audio.outputStream = station.ports.sound->openOutput(
            static_cast<uint32_t>(station.state.outputRate), *station.ports.events);
    }
    if (!audio.outputStream) reportOpenFailure(station, SoundDirection::output);
}

void startOutputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    if (audio.outputUse == OutputUse::idle) audio.outputUse = OutputUse::playing;
    if (!audio.outputStream) return;
    queueBuffer(*audio.outputStream, audio.outputBufferA, kOutputBufferBytes, kBufferA);
    queueBuffer(*audio.outputStream, audio.outputBufferB, kOutputBufferBytes, kBufferB);
}

void closeOutputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    audio.outputStream.reset();
    audio.outputUse = OutputUse::closed;
    audio.outputRecovery.announced = false;
    ++audio.outputRecovery.attempt;
}

void closeAudio(Station& station) {
    closeInputStream(station);
    closeOutputStream(station);
}

void handleInputOpened(Station& station, const SoundNotice& notice) {
    AudioStreaming& audio = station.audio;
    if (!fromOpenStream(audio, notice)) return;
    SoundStream& stream = *audio.inputStream;
    const size_t length = inputLength(station.state);
    queueBuffer(stream, audio.inputBufferA, length, kBufferA);
    queueBuffer(stream, audio.inputBufferB, length, kBufferB);
    // Both buffers are queued before the start, so the second is ready when the first fills.
    stream.start();
}

void handleInputSamples(Station& station, const InputSamples& arrived) {
    AudioStreaming& audio = station.audio;
    if (!fromOpenStream(audio, arrived.sound)) return;
    // handleInputData relies on this count to avoid following the same samples twice.
    audio.inputTakenLive += arrived.samples.size();
    followInput(station, arrived.samples.data(), arrived.samples.size());
}

void handleInputData(Station& station, const SoundNotice& notice) {
    AudioStreaming& audio = station.audio;
    StationState& state = station.state;
    if (!fromOpenStream(audio, notice)) return;
    std::vector<uint8_t>* buffer =
        bufferNamed(audio.inputBufferA, audio.inputBufferB, notice.buffer);
    if (!buffer) return;
    const size_t recorded = std::min<size_t>(notice.samples, buffer->size());
    // Samples already followed live are taken to be the buffer's first ones. With 5760 recorded
    // and 5000 taken live, the last 760 are followed here; the minimum keeps the remainder from
    // going below zero.
    const size_t takenLive = std::min(audio.inputTakenLive, recorded);
    audio.inputTakenLive = 0;
    followInput(station, buffer->data() + takenLive, recorded - takenLive);
    if (station.lock.enabled) {
        paintLockedPicture(station);
    } else {
        // The manual chain gets the buffer from its start, including samples already followed
        // live.
        demodulateFrame(station.demod, demodulatorSettingsOf(state), buffer->data());
        reconstructRxPicture(station.rxPicture, station.demod.demodBuffer,
                             pictureSettingsOf(state));
        const uint8_t* rows = paintedRows(station.rxPicture);
        if (rows && station.ports.window) {
            station.ports.window->paintRxPicture(RxScreenRows(rows, kRxScreenBytes));
        }
        // Each buffer is one whole frame of the manual chain.
        feedMonitorRxRows(station, rows);
        feedMonitorPicture(station, rows);
    }
    if (audio.inputStream) {
        // The length is read afresh, so a changed frameLength takes effect as a buffer is queued
        // again.
        queueBuffer(*audio.inputStream, *buffer, inputLength(state), notice.buffer);
    }
}

void handleInputEnded(Station& station, const RecordingEnded& ended) {
    if (!fromOpenStream(station.audio, ended.sound)) return;
    // As a decode of the recording does: the lock takes the samples that fill no frame of the
    // manual chain, and then lays out what its filters still hold.
    if (station.lock.enabled) {
        followInput(station, ended.tail.data(), ended.tail.size());
        if (station.lock.receiver) {
            station.lock.receiver->finish(lockedFrameHandler(station));
            paintLockedPicture(station);
            // Set after the paint above, which would clear the flag if the receiver has locked.
            station.audio.keepRecordingPicture = true;
        }
    }
    closeRecording(station, true, ended.error);
}

void handleOutputDone(Station& station, const SoundNotice& notice) {
    AudioStreaming& audio = station.audio;
    if (!fromOpenStream(audio, notice)) return;
    std::vector<uint8_t>* buffer =
        bufferNamed(audio.outputBufferA, audio.outputBufferB, notice.buffer);
    if (!buffer) return;
    refillOutputBuffer(station, *buffer);
    // Tested again because refillOutputBuffer is given the whole station, stream included.
    if (audio.outputStream) {
        queueBuffer(*audio.outputStream, *buffer, kOutputBufferBytes, notice.buffer);
    }
}
