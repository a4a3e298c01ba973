// The queue of buffer headers that a sound stream works through, shared by the stream
// implementations: header flags as the station sees them, bytes recorded into or played
// from the front header, and each finished header handed to a callback (which posts its
// notification). Not thread-safe: the stream guards it with its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/sound.h"

class WaveHeaderQueue {
  public:
    using Finished = std::function<void(WaveHeader&)>;

    static void prepare(WaveHeader& header);
    // A queued header stays prepared (and queued), as the station's close sequence relies on.
    static void unprepare(WaveHeader& header);

    // Refuses a header that is already queued or not prepared.
    bool push(WaveHeader& header);
    bool empty() const { return headers_.empty(); }
    size_t size() const { return headers_.size(); }

    // Copies bytes into the front headers; each header filled to its length is finished with
    // bytesRecorded set. Returns how many bytes were stored: the rest found no header.
    size_t record(const uint8_t* bytes, size_t count, const Finished& finished);
    // Copies up to count bytes out of the front headers; each header played to its end is
    // finished. Returns how many bytes were produced.
    size_t play(uint8_t* bytes, size_t count, const Finished& finished);
    // Finishes every queued header, front first; an input header keeps the bytes recorded so far.
    void returnAll(const Finished& finished);

  private:
    // Walks the front headers over count bytes, calling copy(header bytes at the position,
    // offset into the caller's bytes, length) for each piece; finishes each header reached
    // to its length. Returns how many bytes were moved.
    size_t transfer(size_t count, const Finished& finished,
                    const std::function<void(uint8_t*, size_t, size_t)>& copy);
    void finishFront(const Finished& finished);
    std::deque<WaveHeader*> headers_;
    // Bytes of the front header already recorded or played.
    uint32_t position_ = 0;
};
