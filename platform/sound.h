// The sound layer the station streams through: an input stream that records into queued
// buffers and an output stream that plays queued buffers, each reporting finished buffers as
// events (MM_WIM_OPEN once after an input opens, MM_WIM_DATA / MM_WOM_DONE per buffer with
// the header's address in lParam). Streams only move bytes and post events; they never touch
// station state. Implementations: PulseAudio, the built-in loopback cable, and test fakes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/events.h"

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t cbSize = 0;
};

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Header flags, set and cleared by the stream.
inline constexpr uint32_t WHDR_DONE = 0x1;
inline constexpr uint32_t WHDR_PREPARED = 0x2;
inline constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uint32_t flags = 0;
};

// One open stream. A stream is closed by destroying it; reset() first hands every queued
// buffer back with its notification. queue() refuses (returns false) a header that is
// already queued or not prepared, and everything once the stream has failed.
class SoundStream {
  public:
    virtual ~SoundStream() = default;
    virtual void prepareHeader(WaveHeader& header) = 0;
    virtual void unprepareHeader(WaveHeader& header) = 0;
    // Input: queue for recording. Output: write for playing (plays at once, back to back).
    virtual bool queue(WaveHeader& header) = 0;
    // Input only: start recording into the queued buffers. Output streams ignore it.
    virtual void start() = 0;
    virtual void reset() = 0;
    // Buffers that ran dry since the stream opened: input samples dropped because no buffer
    // was queued, or output gaps because nothing was written in time.
    virtual uint64_t starvedBuffers() const = 0;

    // Names this stream among all streams of the run; a stream that fails posts
    // WM_APP_SOUND_LOST with it in lParam, so that a loss reported late is not taken for a
    // stream opened since.
    uint64_t serial() const { return serial_; }

  private:
    static inline std::atomic<uint64_t> nextSerial_{1};
    const uint64_t serial_ = nextSerial_++;
};

class SoundBackend {
  public:
    virtual ~SoundBackend() = default;
    // nullptr when the device cannot be opened; the reason is in lastError().
    virtual std::unique_ptr<SoundStream> openInput(const WaveFormat& format, EventSink& events) = 0;
    virtual std::unique_ptr<SoundStream> openOutput(const WaveFormat& format,
                                                    EventSink& events) = 0;
    virtual std::string lastError() const = 0;
};
