#include "platform/wave_header_queue.h"

#include <algorithm>
#include <cstring>

void WaveHeaderQueue::prepare(WaveHeader& header) {
    header.flags |= WHDR_PREPARED;
}

void WaveHeaderQueue::unprepare(WaveHeader& header) {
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
    header.bytesRecorded = position_;
    position_ = 0;
    header.flags = (header.flags & ~WHDR_INQUEUE) | WHDR_DONE;
    finished(header);
}

size_t WaveHeaderQueue::record(const uint8_t* bytes, size_t count, const Finished& finished) {
    size_t stored = 0;
    while (!headers_.empty()) {
        WaveHeader& header = *headers_.front();
        size_t room = header.bufferLength - position_;
        size_t taken = std::min(room, count - stored);
        if (taken > 0) {
            std::memcpy(header.data + position_, bytes + stored, taken);
            position_ += static_cast<uint32_t>(taken);
            stored += taken;
        }
        if (position_ < header.bufferLength) break;
        finishFront(finished);
        if (stored == count) break;
    }
    return stored;
}

size_t WaveHeaderQueue::play(uint8_t* bytes, size_t count, const Finished& finished) {
    size_t produced = 0;
    while (!headers_.empty()) {
        WaveHeader& header = *headers_.front();
        size_t left = header.bufferLength - position_;
        size_t taken = std::min(left, count - produced);
        if (taken > 0) {
            std::memcpy(bytes + produced, header.data + position_, taken);
            position_ += static_cast<uint32_t>(taken);
            produced += taken;
        }
        if (position_ < header.bufferLength) break;
        finishFront(finished);
        if (produced == count) break;
    }
    return produced;
}

void WaveHeaderQueue::returnAll(const Finished& finished) {
    while (!headers_.empty()) finishFront(finished);
}
