/*
 * Wraps a sound backend so that the first samples of an input stream land in a throwaway buffer
 * rather than in the caller's. skipInputSamples puts the wrapper around the backend, and openInput
 * then builds a stream that queues its own buffer ahead of the caller's first one. Output streams
 * and error texts come straight from the wrapped backend. Events flow the other way, from the
 * wrapped stream through a sink that rewrites the serial in loss reports.
 */
#include "app/cli/skipping_input.h"

#include <vector>

namespace {

// Passes the wrapped stream's events on; a loss report names the wrapping stream, the one the
// station holds.
class RenamingSink : public EventSink {
  public:
    RenamingSink(EventSink& events, uint64_t serial) : events_(events), serial_(serial) {}
    void post(Event event) override {
        if (event.message == WM_APP_SOUND_LOST) event.lParam = static_cast<intptr_t>(serial_);
        events_.post(std::move(event));
    }

  private:
    EventSink& events_;
    uint64_t serial_;
};

class SkippingStream : public SoundStream {
  public:
    // Members are built in declaration order: the sink must exist before openInput receives it,
    // and the byte vector before skip_ points into it. One byte is set aside per sample, so 100
    // samples give a bufferLength of 100.
    SkippingStream(SoundBackend& backend, const WaveFormat& format, EventSink& events,
                   uint32_t samples)
        : events_(events, serial()),
          stream_(backend.openInput(format, events_)),
          skipped_(samples) {
        skip_.data = skipped_.data();
        skip_.bufferLength = samples;
        if (stream_) stream_->prepareHeader(skip_);
    }
    ~SkippingStream() override {
        if (!stream_) return;
        // The inner stream has to let go of skip_ first, since skipped_ is destroyed before
        // stream_.
        stream_->reset();
        stream_->unprepareHeader(skip_);
    }
    bool opened() const { return stream_ != nullptr; }

    void prepareHeader(WaveHeader& header) override { stream_->prepareHeader(header); }
    void unprepareHeader(WaveHeader& header) override { stream_->unprepareHeader(header); }
    // A refused skip buffer leaves skipQueued_ false, so the next call tries it again; the
    // caller's buffer is queued either way.
    bool queue(WaveHeader& header) override {
        // The first buffer queued is filled first: the skipped samples go ahead of it.
        if (!skipQueued_) skipQueued_ = stream_->queue(skip_);
        return stream_->queue(header);
    }
    void start() override { stream_->start(); }
    void reset() override { stream_->reset(); }
    uint64_t starvedBuffers() const override { return stream_->starvedBuffers(); }

  private:
    RenamingSink events_;
    std::unique_ptr<SoundStream> stream_;
    std::vector<uint8_t> skipped_;
    WaveHeader skip_;
    bool skipQueued_ = false;
};

class SkippingBackend : public SoundBackend {
  public:
    SkippingBackend(std::unique_ptr<SoundBackend> backend, uint32_t samples)
        : backend_(std::move(backend)), samples_(samples) {}

    std::unique_ptr<SoundStream> openInput(const WaveFormat& format, EventSink& events) override {
        auto stream = std::make_unique<SkippingStream>(*backend_, format, events, samples_);
        // A failed open must become null here, because the forwarding methods use stream_
        // unchecked.
        if (!stream->opened()) return nullptr;
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(const WaveFormat& format, EventSink& events) override {
        return backend_->openOutput(format, events);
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
