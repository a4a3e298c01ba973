// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer the station streams through. An input stream records 1 channel of unsigned
// 8-bit samples, an output stream plays 2 channels of signed 16-bit little-endian samples
// (left first); only the rate is chosen. The station queues buffers with ids of its own and
// gets each one back, in the order queued, as BufferRecorded / BufferPlayed
// naming the stream and the buffer; an input may also hand its samples over as they arrive
// (InputSamples), before their buffer comes back. Opening never waits on a sound server: every
// stream announces itself with SoundOpened once it is open (an output plays what was queued on it
// before), and one that fails, before or after that, posts SoundLost once. Destroying a stream
// closes it: nothing of it is touched or reported afterwards, and the buffers it held are the
// station's again. Streams only move bytes and post events; they never touch station state.
// Implementations: PulseAudio, the built-in loopback cable, and test fakes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ports/events.h"

inline constexpr size_t kInputSampleBytes = 1;
inline constexpr size_t kOutputFrameBytes = 4;
// An input hands its samples over as they arrive in pieces of at least a fortieth of a second:
// often enough for what follows the input live, seldom enough to cost little.
inline constexpr uint32_t kLivePiecesPerSecond = 40;

class SoundStream {
  public:
    virtual ~SoundStream() = default;
    // Input: records into bytes, one sample each. Output: plays bytes, whole frames, right
    // after what is queued already. The bytes are the stream's until the buffer comes back.
    // Refuses (false) an id already queued and everything once the stream has failed.
    virtual bool queue(std::span<uint8_t> bytes, SoundBufferId id) = 0;
    // Input only: start recording into the queued buffers, now or once the stream is open.
    // Output streams ignore it.
    virtual void start() = 0;
    // Buffers that ran dry since the stream opened: input samples dropped because no buffer
    // was queued, or output gaps because nothing was queued in time.
    virtual uint64_t starvedBuffers() const = 0;
    // Output: the frames the sound card has played since the stream opened, as far as the
    // stream can tell; nullopt for a stream that cannot tell, and for input streams.
    virtual std::optional<uint64_t> playedFrames() const { return std::nullopt; }

    // Names this stream among all streams of the run; every notification carries it, so that
    // one posted before the stream closed is not taken for a stream opened since.
    uint64_t serial() const { return serial_; }

  private:
    static inline std::atomic<uint64_t> nextSerial_{1};
    const uint64_t serial_ = nextSerial_++;
};

class SoundBackend {
  public:
    virtual ~SoundBackend() = default;
    // nullptr when the device cannot be opened at that rate; the reason is in lastError().
    virtual std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) = 0;
    virtual std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) = 0;
    virtual std::string lastError() const = 0;
};
