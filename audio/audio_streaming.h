// The station's two sound streams: the four buffers, the two format records and four
// headers, the open/start/close sequences and the handling of the three sound notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound.h"

struct Station;

inline constexpr size_t kInputBufferBytes = 44801;
inline constexpr size_t kOutputBufferFrames = 5760;
inline constexpr size_t kOutputBufferBytes = kOutputBufferFrames * 4;

struct AudioStreaming {
    // Created zero-filled at the first event, never resized.
    std::vector<uint8_t> inputBufferA, inputBufferB;
    std::vector<uint8_t> outputBufferA, outputBufferB;
    WaveFormat inputFormat, outputFormat;
    WaveHeader inputHeaderA, inputHeaderB, outputHeaderA, outputHeaderB;
    // Open streams; empty when closed.
    std::unique_ptr<SoundStream> inputStream, outputStream;
};

// Creates the buffers at the first event and writes the format records and the headers'
// data address and length from the current station state. Runs at the start of every event.
void setUpAudioForEvent(Station& station);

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
void handleOutputDone(Station& station);
