// SPDX-License-Identifier: GPL-3.0-or-later

#include "ports/sound_buffer_queue.h"

#include <algorithm>
#include <cstring>

bool SoundBufferQueue::push(std::span<uint8_t> bytes, SoundBufferId id) {
    auto sameId = [id](const Buffer& buffer) { return buffer.id == id; };
    // An id is free again once transfer has popped its buffer, just before finished is called for
    // it.
    if (std::any_of(buffers_.begin(), buffers_.end(), sameId)) return false;
    buffers_.push_back({bytes, id});
    return true;
}

size_t SoundBufferQueue::transfer(size_t count, const Finished& finished,
                                  const std::function<void(const Buffer&, size_t, size_t)>& copy) {
    size_t done = 0;
    while (!buffers_.empty()) {
        // A copy, not a reference: pop_front destroys the queued element while finished still
        // needs its id and size.
        const Buffer front = buffers_.front();
        const size_t taken = std::min(front.bytes.size() - position_, count - done);
        if (taken > 0) {
            copy(front, done, taken);
            position_ += taken;
            done += taken;
        }
        // A zero-length buffer does not stop here: it is finished with 0 bytes instead of blocking
        // the queue.
        if (position_ < front.bytes.size()) break;
        buffers_.pop_front();
        position_ = 0;
        handedOver_ = 0;
        finished(front.id, front.bytes.size());
        if (done == count) break;
    }
    return done;
}

size_t SoundBufferQueue::record(const uint8_t* bytes, size_t count, const Finished& finished,
                                const Recorded& recorded) {
    return transfer(count, finished, [&](const Buffer& front, size_t at, size_t taken) {
        // position_ is still the piece's start, as transfer advances it only after copy returns.
        std::memcpy(front.bytes.data() + position_, bytes + at, taken);
        const size_t filled = position_ + taken;
        // With leastPiece_ 200, a 500-byte buffer and steps of 150, nothing goes out at 150, 300
        // bytes at 300, nothing at 450, and the last 200 when it fills.
        if (recorded && (filled - handedOver_ >= leastPiece_ || filled == front.bytes.size())) {
            recorded(front.id, front.bytes.data() + handedOver_, filled - handedOver_);
            handedOver_ = filled;
        }
    });
}

// When the queue runs dry, bytes past the returned count are left as they were.
size_t SoundBufferQueue::play(uint8_t* bytes, size_t count, const Finished& finished) {
    return transfer(count, finished, [&](const Buffer& front, size_t at, size_t taken) {
        std::memcpy(bytes + at, front.bytes.data() + position_, taken);
    });
}
