/*
 * Moves sound bytes through a line of headers owned by the caller, front first. record and play
 * share transfer, which crosses from one header into the next and passes each completed one to
 * finishFront; position_ carries the progress in the front header from call to call.
 */
#include "platform/wave_header_queue.h"

#include <algorithm>
#include <cstring>

void WaveHeaderQueue::prepare(WaveHeader& header) {
    header.flags |= WHDR_PREPARED;
}

void WaveHeaderQueue::unprepare(WaveHeader& header) {
    // A queued header is left unchanged, without an error.
    if (header.flags & WHDR_INQUEUE) return;
    header.flags &= ~WHDR_PREPARED;
}

bool WaveHeaderQueue::push(WaveHeader& header) {
    if (!(header.flags & WHDR_PREPARED) || (header.flags & WHDR_INQUEUE)) return false;
    header.flags = (header.flags & ~WHDR_DONE) | WHDR_INQUEUE;
    header.bytesRecorded = 0;
    headers_.push_back(&header);
    return true;
}

void WaveHeaderQueue::finishFront(const Finished& finished) {
    WaveHeader& header = *headers_.front();
    headers_.pop_front();
    // Length and flags are settled before the callback sees the header. In returnAll, headers
    // behind the front one report 0 bytes.
    header.bytesRecorded = position_;
    position_ = 0;
    header.flags = (header.flags & ~WHDR_INQUEUE) | WHDR_DONE;
    finished(header);
}

size_t WaveHeaderQueue::transfer(size_t count, const Finished& finished,
                                 const std::function<void(uint8_t*, size_t, size_t)>& copy) {
    size_t done = 0;
    while (!headers_.empty()) {
        WaveHeader& header = *headers_.front();
        // With 10 bytes left in the front header and 30 to move, 10 finish it and 20 go to the
        // next. A header of length zero is finished without a copy.
        size_t taken = std::min<size_t>(header.bufferLength - position_, count - done);
        if (taken > 0) {
            copy(header.data + position_, done, taken);
            position_ += static_cast<uint32_t>(taken);
            done += taken;
        }
        if (position_ < header.bufferLength) break;
        finishFront(finished);
        if (done == count) break;
    }
    return done;
}

size_t WaveHeaderQueue::record(const uint8_t* bytes, size_t count, const Finished& finished) {
    return transfer(count, finished, [bytes](uint8_t* into, size_t at, size_t taken) {
        std::memcpy(into, bytes + at, taken);
    });
}

size_t WaveHeaderQueue::play(uint8_t* bytes, size_t count, const Finished& finished) {
    return transfer(count, finished, [bytes](uint8_t* from, size_t at, size_t taken) {
        std::memcpy(bytes + at, from, taken);
    });
}

void WaveHeaderQueue::returnAll(const Finished& finished) {
    while (!headers_.empty()) finishFront(finished);
}
