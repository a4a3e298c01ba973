// The station's two sound streams: the four buffers, the two format records and four
// headers, the open/start/close sequences and the handling of the three sound notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"
#include "signal/operating_values.h"

struct Station;

// One 8-bit sample a byte, with room for the sample at frameLength.
inline constexpr size_t kInputBufferBytes = kMaxFrameLength + 1;
// One frame of 16-bit stereo.
inline constexpr size_t kOutputBufferFrames = kFrameSamples;
inline constexpr size_t kOutputBufferBytes = kOutputBufferFrames * 2 * sizeof(int16_t);
static_assert(kInputBufferBytes == 44801 && kOutputBufferBytes == 23040);

// Notifications still to come for one buffer: one for each time a stream took it, until the
// notification has been handled; and how many of those come from streams already closed.
struct BufferTrack {
    int pending = 0;
    int stale = 0;
};

struct AudioStreaming {
    // Created zero-filled at the first event, never resized.
    std::vector<uint8_t> inputBufferA, inputBufferB;
    std::vector<uint8_t> outputBufferA, outputBufferB;
    WaveFormat inputFormat, outputFormat;
    WaveHeader inputHeaderA, inputHeaderB, outputHeaderA, outputHeaderB;
    // Open streams; empty when closed. Opening a direction that is open closes it first.
    std::unique_ptr<SoundStream> inputStream, outputStream;
    // A buffer the open stream holds is left alone, header included. The notification of a
    // buffer handed back by a closed stream neither queues it to a later stream nor refills
    // it for output: the later stream may hold it by then.
    BufferTrack inputTrackA, inputTrackB, outputTrackA, outputTrackB;
};

// Creates the buffers at the first event and writes the format records, and the data address
// and length of every header the open streams do not hold, from the current station state.
// A held header is written when it is queued again. Runs at the start of every event.
void setUpAudioForEvent(Station& station);

// A stream that cannot be opened is reported with WM_APP_SOUND_LOST (wParam 0 input,
// 1 output) on station.ports.events; the station carries on without it. Closing hands every
// queued buffer back through the stream's reset before the stream is destroyed.
void openInputStream(Station& station);
void closeInputStream(Station& station);
void openOutputStream(Station& station);
void startOutputStream(Station& station);
void closeOutputStream(Station& station);
void closeAudio(Station& station);

// MM_WIM_OPEN: queue both input buffers and start recording.
void handleInputOpened(Station& station);
// MM_WIM_DATA: demodulate, reconstruct and paint the returned buffer, then queue it again.
void handleInputData(Station& station, WaveHeader* returned);
// MM_WOM_DONE: refill the buffer that outputSelect names, write it again, flip outputSelect.
// returned (the notification's header) only tells whether it comes from a closed stream.
void handleOutputDone(Station& station, WaveHeader* returned);
