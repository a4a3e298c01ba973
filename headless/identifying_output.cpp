// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/identifying_output.h"

#include <algorithm>
#include <cstring>

// Stands between the station and an output stream and overwrites sound buffers in place before
// they are queued. Each buffer goes through the backend's fill(), which counts it and, from the
// chosen first buffer on, puts the next piece of the Morse samples there. The count and the first
// buffer live in the backend, not in the stream, so the backend must outlive its streams, and a
// newly opened stream starts the count again.
class IdentifyingBackend::Stream : public SoundStream {
  public:
    Stream(std::unique_ptr<SoundStream> stream, IdentifyingBackend& backend)
        : stream_(std::move(stream)), backend_(backend) {}

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        backend_.fill(bytes);
        return stream_->queue(bytes, id);
    }
    void start() override { stream_->start(); }
    uint64_t starvedBuffers() const override { return stream_->starvedBuffers(); }
    std::optional<uint64_t> playedFrames() const override { return stream_->playedFrames(); }

  private:
    std::unique_ptr<SoundStream> stream_;
    IdentifyingBackend& backend_;
};

IdentifyingBackend::IdentifyingBackend(SoundBackend& sound, std::vector<int16_t> morse,
                                       int64_t bufferFrames)
    : sound_(sound), morse_(std::move(morse)), bufferFrames_(bufferFrames) {}

std::unique_ptr<SoundStream> IdentifyingBackend::openOutput(uint32_t rate, EventSink& events) {
    std::unique_ptr<SoundStream> stream = sound_.openOutput(rate, events);
    if (!stream) return nullptr;
    // Only the count restarts: first_ is kept, so a number set earlier applies to the new stream
    // too.
    queued_ = 0;
    return std::make_unique<Stream>(std::move(stream), *this);
}

int64_t IdentifyingBackend::buffersNeeded() const {
    const auto frames = static_cast<int64_t>(morse_.size() / 2);
    // Rounded up, so that a partial last piece gets a buffer: 2500 frames in buffers of 1000 give
    // 3499 / 1000 = 3.
    return (frames + bufferFrames_ - 1) / bufferFrames_;
}

std::optional<int64_t> IdentifyingBackend::lastBuffer() const {
    if (!first_) return std::nullopt;
    // A count, not an index: from buffer 4 with 3 needed, buffers 4 to 6 carry the Morse and 7
    // have been queued.
    return *first_ + buffersNeeded();
}

void IdentifyingBackend::fill(std::span<uint8_t> bytes) {
    // Buffers before the identification are counted too, since identifyNext() takes its number
    // from here.
    const int64_t index = queued_++;
    if (!first_ || index < *first_) return;
    const size_t perBuffer = static_cast<size_t>(bufferFrames_) * 2 * sizeof(int16_t);
    const size_t from = static_cast<size_t>(index - *first_) * perBuffer;
    const size_t total = morse_.size() * sizeof(int16_t);
    // Past the end of the Morse nothing is copied, which also keeps total - from from wrapping,
    // and the memset silences the whole buffer.
    const size_t copied = from < total ? std::min(bytes.size(), total - from) : 0;
    if (copied > 0)
        std::memcpy(bytes.data(), reinterpret_cast<const uint8_t*>(morse_.data()) + from, copied);
    std::memset(bytes.data() + copied, 0, bytes.size() - copied);
}
