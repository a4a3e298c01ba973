// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of buffers a sound stream works through, shared by the stream implementations:
// bytes recorded into or played from the front buffer, and each finished buffer handed to a
// callback (which posts its notification) with the bytes it took. Not thread-safe: the
// stream guards it with its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

#include "ports/sound_notice.h"

class SoundBufferQueue {
  public:
    using Finished = std::function<void(SoundBufferId id, size_t bytes)>;
    // Bytes just recorded into buffer id, handed over before that buffer is finished.
    using Recorded = std::function<void(SoundBufferId id, const uint8_t* bytes, size_t count)>;

    // Recorded bytes are handed over in pieces of at least this many, or the rest of a buffer
    // when it fills: fewer, larger pieces for a stream that records in small steps.
    void setLeastPiece(size_t bytes) { leastPiece_ = bytes; }

    // Refuses an id already queued.
    bool push(std::span<uint8_t> bytes, SoundBufferId id);
    bool empty() const { return buffers_.empty(); }

    // Copies bytes into the front buffers, handing each piece to recorded when given; each
    // buffer filled is finished. Returns how many bytes were stored: the rest found no buffer.
    size_t record(const uint8_t* bytes, size_t count, const Finished& finished,
                  const Recorded& recorded = {});
    // Copies up to count bytes out of the front buffers; each one played to its end is
    // finished. Returns how many bytes were produced.
    size_t play(uint8_t* bytes, size_t count, const Finished& finished);

  private:
    struct Buffer {
        std::span<uint8_t> bytes;
        SoundBufferId id;
    };
    // Walks the front buffers over count bytes, calling copy(front buffer, offset into the
    // caller's bytes, length) for each piece, at position_ in the front buffer; finishes each
    // buffer reached to its end. Returns how many bytes were moved.
    size_t transfer(size_t count, const Finished& finished,
                    const std::function<void(const Buffer&, size_t, size_t)>& copy);
    std::deque<Buffer> buffers_;
    // Bytes of the front buffer already recorded or played, and of those recorded, the ones
    // handed over.
    size_t position_ = 0;
    size_t handedOver_ = 0;
    size_t leastPiece_ = 0;
};
