/*
 * Moves sound between the station and its two streams, with a pair of buffers in each direction. A
 * recorded buffer comes back through handleInputData, is decoded by the lock or the manual chain,
 * and is queued again; a played one comes back through handleOutputDone, which refills and queues
 * the next in turn. The BufferTrack counts tie this together: they tell whether an open stream
 * holds a buffer and whether a notification belongs to a stream already closed. setUpAudioForEvent
 * must have run before a stream is opened or a buffer queued.
 */
#include "audio/audio_streaming.h"

#include <algorithm>
#include <string>

#include "app/lock_controls.h"
#include "app/output_refill.h"
#include "app/station.h"
#include "rx/demodulator.h"
#include "rx/rx_picture.h"

namespace {

// One buffer with its header and its notification count.
struct Slot {
    // References, so a Slot passed by value still changes the station's own header and counts.
    std::vector<uint8_t>& buffer;
    WaveHeader& header;
    BufferTrack& track;
};

Slot inputA(AudioStreaming& audio) {
    return {audio.inputBufferA, audio.inputHeaderA, audio.inputTrackA};
}
Slot inputB(AudioStreaming& audio) {
    return {audio.inputBufferB, audio.inputHeaderB, audio.inputTrackB};
}
Slot outputA(AudioStreaming& audio) {
    return {audio.outputBufferA, audio.outputHeaderA, audio.outputTrackA};
}
Slot outputB(AudioStreaming& audio) {
    return {audio.outputBufferB, audio.outputHeaderB, audio.outputTrackB};
}

// For 16-bit stereo at 8000 samples per second, blockAlign is 2 * 16 / 8 = 4 and avgBytesPerSec is
// 32000.
WaveFormat pcmFormat(int32_t rate, uint16_t channels, uint16_t bitsPerSample) {
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.avgBytesPerSec = static_cast<uint32_t>(rate) * channels * bitsPerSample / 8;
    format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    format.bitsPerSample = bitsPerSample;
    format.cbSize = 0;
    return format;
}

// A negative frame length gives 0 instead of wrapping to a huge unsigned length, and 50000 gives
// 44800.
uint32_t inputHeaderLength(const StationState& state) {
    // The buffers hold kMaxFrameLength + 1 samples; a frame never claims more.
    return static_cast<uint32_t>(std::clamp<int32_t>(state.frameLength, 0, kMaxFrameLength));
}

void pointHeader(Slot slot, uint32_t length) {
    slot.header.data = slot.buffer.data();
    slot.header.bufferLength = length;
}

// Taken by the open stream and not yet reported back: not the station's to touch. A buffer
// that a closed stream handed back is free even while its notification is on the way.
bool heldByOpenStream(const BufferTrack& track) {
    // With pending 2 and stale 1, one notice is still due from the open stream, so the buffer is
    // held; with 1 and 1 it is free.
    return track.pending > track.stale;
}

// Writes the header from the current state and queues it; a stream that takes it will
// report it once.
void queueSlot(SoundStream& stream, Slot slot, uint32_t length) {
    if (heldByOpenStream(slot.track)) return;
    pointHeader(slot, length);
    // Counted only when the stream accepts it: a refused buffer brings no notification and would
    // otherwise look held for good.
    if (stream.queue(slot.header)) ++slot.track.pending;
}

// Counts one notification for the buffer: true when it comes from a closed stream.
bool takeNotice(BufferTrack& track) {
    // Notices from closed streams are taken to arrive first. A buffer closed with pending 1 has
    // stale 1; queued to a new stream, it has pending 2. The first notice leaves 1 and 0 and
    // returns true, the second leaves 0 and 0 and returns false.
    if (track.pending > 0) --track.pending;
    if (track.stale == 0) return false;
    --track.stale;
    return true;
}

// Unprepares both headers, resets the stream (which hands back every queued buffer with its
// notification) and destroys it. Notifications still to come are from a closed stream now.
void closeStream(std::unique_ptr<SoundStream>& stream, Slot a, Slot b) {
    if (!stream) return;
    stream->unprepareHeader(a.header);
    stream->unprepareHeader(b.header);
    stream->reset();
    // This destroys the stream object, while the call above resets the stream itself.
    stream.reset();
    // Assigned, not added, because pending still includes notices left over from earlier streams.
    a.track.stale = a.track.pending;
    b.track.stale = b.track.pending;
}

// The direction, 0 for input and 1 for output, also travels as the event's first parameter.
// Without an event sink the failure goes unreported.
void reportOpenFailure(Station& station, uintptr_t direction) {
    if (!station.ports.events) return;
    std::string reason = "no sound system";
    if (station.ports.sound) {
        reason = station.ports.sound->lastError();
        if (reason.empty()) reason = "unknown error";
    }
    const char* what = direction == 0 ? "Sound input" : "Sound output";
    station.ports.events->post(Event{WM_APP_SOUND_LOST, direction, 0,
                                     std::string(what) + " could not be opened: " + reason});
}

// The lock takes the recorded samples 0..frameLength-1 as one more stretch of the stream.
void receiveLockedBuffer(Station& station, const uint8_t* samples) {
    WindowPort* window = station.ports.window;
    const size_t count = inputHeaderLength(station.state);
    receiveLocked(station.lock, station.state, samples, count, [window](const uint8_t* rows) {
        if (window) window->receivedFrame(rows);
    });
    // Without a window the lock has still received the samples; only the display is skipped.
    if (!window) return;
    window->paintRxPicture(station.lock.receiver->rows());
    window->showLockStatus(lockIndicator(station.lock));
    showLockReadouts(station);
}

}  // namespace

void setUpAudioForEvent(Station& station) {
    AudioStreaming& audio = station.audio;
    const StationState& state = station.state;
    // The four buffers are created together, so one stands for all. Assigning them again could
    // move memory that queued headers point to.
    if (audio.inputBufferA.empty()) {
        audio.inputBufferA.assign(kInputBufferBytes, 0);
        audio.inputBufferB.assign(kInputBufferBytes, 0);
        audio.outputBufferA.assign(kOutputBufferBytes, 0);
        audio.outputBufferB.assign(kOutputBufferBytes, 0);
    }
    audio.inputFormat = pcmFormat(state.inputRate, 1, 8);
    audio.outputFormat = pcmFormat(state.outputRate, 2, 16);
    for (Slot slot : {inputA(audio), inputB(audio)}) {
        // A changed frame length reaches a held header only when queueSlot next writes it.
        if (!heldByOpenStream(slot.track)) pointHeader(slot, inputHeaderLength(state));
    }
    for (Slot slot : {outputA(audio), outputB(audio)}) {
        if (!heldByOpenStream(slot.track)) pointHeader(slot, kOutputBufferBytes);
    }
}

void openInputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    // Closing first marks the old stream's outstanding notices as stale before the new stream can
    // take the same buffers.
    closeInputStream(station);
    if (station.ports.sound && station.ports.events) {
        audio.inputStream =
            station.ports.sound->openInput(audio.inputFormat, *station.ports.events);
    }
    // Done even when the open failed, so the lock does not join samples from before and after the
    // change.
    restartReceiverLock(station.lock);
    if (!audio.inputStream) {
        reportOpenFailure(station, 0);
        return;
    }
    // The headers are only prepared here; handleInputOpened queues them.
    audio.inputStream->prepareHeader(audio.inputHeaderA);
    audio.inputStream->prepareHeader(audio.inputHeaderB);
}

void closeInputStream(Station& station) {
    closeStream(station.audio.inputStream, inputA(station.audio), inputB(station.audio));
}

void openOutputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    closeOutputStream(station);
    if (station.ports.sound && station.ports.events) {
        audio.outputStream =
            station.ports.sound->openOutput(audio.outputFormat, *station.ports.events);
    }
    // Matches startOutputStream, which queues A first, so the first buffer to finish is also the
    // first refilled.
    station.state.outputSelect = 0;
    if (!audio.outputStream) reportOpenFailure(station, 1);
}

void startOutputStream(Station& station) {
    AudioStreaming& audio = station.audio;
    if (!audio.outputStream) return;
    SoundStream& stream = *audio.outputStream;
    stream.prepareHeader(audio.outputHeaderA);
    stream.prepareHeader(audio.outputHeaderB);
    // The buffers go out with what they already hold, which is silence if nothing has refilled
    // them since their creation.
    queueSlot(stream, outputA(audio), kOutputBufferBytes);
    queueSlot(stream, outputB(audio), kOutputBufferBytes);
}

void closeOutputStream(Station& station) {
    closeStream(station.audio.outputStream, outputA(station.audio), outputB(station.audio));
}

void closeAudio(Station& station) {
    // The input buffers stay allocated: the buffers handed back by these closes may still be
    // reported, and their handling reads them.
    closeInputStream(station);
    closeOutputStream(station);
}

void handleInputOpened(Station& station) {
    AudioStreaming& audio = station.audio;
    // The stream may have been closed before its opening notification was handled.
    if (!audio.inputStream) return;
    SoundStream& stream = *audio.inputStream;
    const uint32_t length = inputHeaderLength(station.state);
    // Both buffers are queued before recording starts, so the stream has somewhere to put its
    // first samples.
    queueSlot(stream, inputA(audio), length);
    queueSlot(stream, inputB(audio), length);
    stream.start();
}

void handleInputData(Station& station, WaveHeader* returned) {
    AudioStreaming& audio = station.audio;
    StationState& state = station.state;
    if (returned == &audio.inputHeaderA) {
        state.inputSelect = +1;
    } else if (returned == &audio.inputHeaderB) {
        state.inputSelect = -1;
    } else {
        return;
    }
    const Slot slot = state.inputSelect == +1 ? inputA(audio) : inputB(audio);
    // Counted before the test below, or this buffer's own notice would make it look held.
    const bool fromClosedStream = takeNotice(slot.track);
    // Still held means a later stream has taken the buffer and may be writing to it, so its
    // samples are not read.
    if (heldByOpenStream(slot.track)) return;
    if (station.lock.enabled) {
        receiveLockedBuffer(station, slot.buffer.data());
    } else {
        demodulateFrame(station.demod, demodulatorSettingsOf(state), slot.buffer.data());
        reconstructRxPicture(station.rxPicture, station.demod.demodBuffer,
                             pictureSettingsOf(state));
        const uint8_t* rows = paintedRows(station.rxPicture);
        if (rows && station.ports.window) station.ports.window->paintRxPicture(rows);
    }
    // A buffer from a closed stream is still decoded, but it is left for handleInputOpened to
    // queue to a newer stream.
    if (!fromClosedStream && audio.inputStream) {
        queueSlot(*audio.inputStream, slot, inputHeaderLength(state));
    }
}

void handleOutputDone(Station& station, WaveHeader* returned) {
    AudioStreaming& audio = station.audio;
    StationState& state = station.state;
    if (returned == &audio.outputHeaderA) {
        // A stale notice is counted but neither refills a buffer nor moves outputSelect, so the
        // new stream's turn order stays intact.
        if (takeNotice(audio.outputTrackA)) return;
    } else if (returned == &audio.outputHeaderB) {
        if (takeNotice(audio.outputTrackB)) return;
    } else {
        return;
    }
    const bool first = state.outputSelect == 0;
    // The buffer comes from outputSelect, not from the returned header. In normal running the two
    // agree: A finishes and is refilled, the selection becomes 1, then B finishes and it returns
    // to 0.
    const Slot slot = first ? outputA(audio) : outputB(audio);
    // Leaving here keeps outputSelect unchanged, so the next notice tries the same buffer again.
    if (heldByOpenStream(slot.track)) return;
    refillOutputBuffer(station, slot.buffer);
    if (audio.outputStream) queueSlot(*audio.outputStream, slot, kOutputBufferBytes);
    state.outputSelect = first ? 1 : 0;
}
