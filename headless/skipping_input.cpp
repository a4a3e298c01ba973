// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/skipping_input.h"

#include <algorithm>
#include <vector>

namespace {

// Passes the wrapped stream's events on as the wrapping stream's, the one the station holds.
// The skipped samples are not the station's business, but they were received: they pass as
// InputSamples of the skipped buffer under the wrapped stream's own serial, which the station
// passes over and a recording of the input takes, those handed over as they arrived and then,
// when the buffer comes back, the rest.
class RenamingSink : public EventSink {
  public:
    RenamingSink(EventSink& events, uint64_t serial, const std::vector<uint8_t>& skipped)
        : events_(events), serial_(serial), skipped_(skipped) {}
    void post(Event event) override {
        SoundNotice* notice = soundNoticeOf(event);
        if (notice && notice->buffer == kSkippedSamplesBuffer) {
            if (std::holds_alternative<InputSamples>(event)) {
                handedOver_ += notice->samples;
                events_.post(std::move(event));
                return;
            }
            if (std::holds_alternative<BufferRecorded>(event)) {
                const size_t recorded = std::min<size_t>(notice->samples, skipped_.size());
                const size_t from = std::min(handedOver_, recorded);
                if (recorded > from) {
                    events_.post(inputSamples(notice->stream, kSkippedSamplesBuffer,
                                              skipped_.data() + from, recorded - from));
                }
                return;
            }
        }
        if (notice) notice->stream = serial_;
        events_.post(std::move(event));
    }

  private:
    EventSink& events_;
    uint64_t serial_;
    const std::vector<uint8_t>& skipped_;
    size_t handedOver_ = 0;
};

class SkippingStream : public SoundStream {
  public:
    SkippingStream(SoundBackend& backend, uint32_t rate, EventSink& events, uint32_t samples)
        : skipped_(samples),
          events_(events, serial(), skipped_),
          stream_(backend.openInput(rate, events_)) {}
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
    std::vector<uint8_t> skipped_;
    RenamingSink events_;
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
