// SPDX-License-Identifier: GPL-3.0-or-later
// The station's two sound streams: the four buffers, the open/start/close sequences and the
// handling of the sound notifications. Each stream holds buffers A and B in turn; a
// notification from a stream that is no longer open is passed over, as the buffers it names
// were the station's again once that stream closed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ports/sound.h"
#include "signal/operating_values.h"

struct Station;

// One 8-bit sample a byte, with room for the sample at frameLength.
inline constexpr size_t kInputBufferBytes = kMaxFrameLength + 1;
// One frame of 16-bit stereo.
inline constexpr size_t kOutputBufferFrames = kFrameSamples;
inline constexpr size_t kOutputBufferBytes = kOutputBufferFrames * kOutputFrameBytes;
static_assert(kInputBufferBytes == 44801 && kOutputBufferBytes == 23040);

inline constexpr SoundBufferId kBufferA = 0;
inline constexpr SoundBufferId kBufferB = 1;

// What the operator's commands ask of the output: a lost stream comes back to this.
enum class OutputUse : uint8_t { closed, idle, playing };

// One direction's way back after a loss.
struct StreamRecovery {
    // The open stream has announced itself.
    bool announced = false;
    // Failed openings since the stream last worked: the next pause grows with them.
    uint32_t failures = 0;
    // The retry asked for last; a retry naming another is stale. Every open and close moves it.
    uint64_t attempt = 0;
};

struct AudioStreaming {
    // Created zero-filled at the first event, never resized.
    std::vector<uint8_t> inputBufferA, inputBufferB;
    std::vector<uint8_t> outputBufferA, outputBufferB;
    // Open streams; empty when closed. Opening a direction that is open closes it first.
    std::unique_ptr<SoundStream> inputStream, outputStream;
    // What the commands asked for, kept while a lost stream is away.
    bool inputWanted = false;
    OutputUse outputUse = OutputUse::closed;
    StreamRecovery inputRecovery, outputRecovery;
    // Samples of the input buffer now filling that were taken as they arrived.
    size_t inputTakenLive = 0;
    // A recording has ended: the RX screen keeps its last picture until the lock on the input
    // that came back lays a line.
    bool keepRecordingPicture = false;
};

// Creates the buffers at the first event. Runs at the start of every event.
void setUpAudioForEvent(Station& station);

// The notice comes from the stream now open in its direction.
bool fromOpenStream(const AudioStreaming& audio, const SoundNotice& notice);

// Streams open at the station's rates. A stream that cannot be opened is reported with
// SoundLost on station.ports.events; the station carries on without it. Opening and closing
// record what the operator asked for, which a lost stream comes back to.
void openInputStream(Station& station);
void closeInputStream(Station& station);
void openOutputStream(Station& station);
// Queues both output buffers as they are: zero-filled before the first frame is made.
void startOutputStream(Station& station);
void closeOutputStream(Station& station);
void closeAudio(Station& station);

// SoundOpened of an input: queue both input buffers, A first, and start recording.
void handleInputOpened(Station& station, const SoundNotice& notice);
// InputSamples: the lock and the tuning aids take the samples as they arrive.
void handleInputSamples(Station& station, const InputSamples& arrived);
// BufferRecorded: demodulate, reconstruct and paint the buffer (or, with the lock, hand it
// what did not arrive before and paint the lock's picture), then queue it again.
void handleInputData(Station& station, const SoundNotice& notice);
// RecordingEnded: the rest of the recording received, and the input back in its place.
void handleInputEnded(Station& station, const RecordingEnded& ended);
// BufferPlayed: refill the buffer with the next frame and queue it again.
void handleOutputDone(Station& station, const SoundNotice& notice);
