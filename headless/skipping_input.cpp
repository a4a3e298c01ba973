// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/skipping_input.h"

#include <vector>

namespace {

// Passes the wrapped stream's events on as the wrapping stream's, the one the station holds;
// the skipped samples' buffer, as it fills and when it comes back, is not the station's business.
class RenamingSink : public EventSink {
  public:
    RenamingSink(EventSink& events, uint64_t serial) : events_(events), serial_(serial) {}
    void post(Event event) override {
        SoundNotice* notice = soundNoticeOf(event);
        const bool aboutSkipped = std::holds_alternative<BufferRecorded>(event) ||
                                  std::holds_alternative<InputSamples>(event);
        if (aboutSkipped && notice->buffer == kSkippedSamplesBuffer) return;
        if (notice) notice->stream = serial_;
        events_.post(std::move(event));
    }

  private:
    EventSink& events_;
    uint64_t serial_;
};

class SkippingStream : public SoundStream {
  public:
    SkippingStream(SoundBackend& backend, uint32_t rate, EventSink& events, uint32_t samples)
        : events_(events, serial()), skipped_(samples), stream_(backend.openInput(rate, events_)) {}
    bool opened() const { return stream_ != nullptr; }

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        // The first buffer queued is filled first: the skipped samples go ahead of it.
        if (!skipQueued_) skipQueued_ = stream_->queue(skipped_, kSkippedSamplesBuffer);
        return stream_->queue(bytes, id);
    }
    void start() override { stream_->start(); }
    uint64_t starvedBuffers() const override { return stream_->starvedBuffers(); }

  private:
    // Declared in this order so that the wrapped stream closes before its sink and the
    // skipped samples' buffer go.
    RenamingSink events_;
    std::vector<uint8_t> skipped_;
    std::unique_ptr<SoundStream> stream_;
    bool skipQueued_ = false;
};

class SkippingBackend : public SoundBackend {
  public:
    SkippingBackend(std::unique_ptr<SoundBackend> backend, uint32_t samples)
        : backend_(std::move(backend)), samples_(samples) {}

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        auto stream = std::make_unique<SkippingStream>(*backend_, rate, events, samples_);
        if (!stream->opened()) return nullptr;
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override {
        return backend_->openOutput(rate, events);
    }
    std::string lastError() const override { return backend_->lastError(); }

  private:
    std::unique_ptr<SoundBackend> backend_;
    uint32_t samples_;
};

}  // namespace

std::unique_ptr<SoundBackend> skipInputSamples(std::unique_ptr<SoundBackend> backend,
                                               uint32_t samples) {
    if (samples == 0) return backend;
    return std::make_unique<SkippingBackend>(std::move(backend), samples);
}
