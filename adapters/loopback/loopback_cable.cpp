// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/loopback/loopback_cable.h"

#include <algorithm>
#include <chrono>

#include "ports/sound_buffer_queue.h"

// Moves sound from output queues to input queues in passes driven by the clock thread or by
// advance(). Each stream owns a port that the cable also lists while the stream is open; a pass
// mixes the ports of the outputs, converts the sum and records it into the running inputs. The
// cable's mutex_ guards the ports, the rate and the counters. Events are posted with that mutex
// held, so a sink must not call back into the cable from post().
struct LoopbackCable::Port {
    bool input = false;
    uint64_t stream = 0;
    EventSink* events = nullptr;
    SoundBufferQueue queue;
    // Input: recording. Output: something was queued since the stream opened, so running dry
    // now is a gap.
    bool running = false;
    // Set from the first short run until the next complete one.
    bool inGap = false;
    uint64_t starved = 0;
    // Output: frames taken off the cable.
    uint64_t played = 0;

    void finished(SoundBufferId id, size_t bytes) {
        events->post(input ? bufferRecorded(stream, id, static_cast<uint32_t>(bytes))
                           : bufferPlayed(stream, id));
    }
    void recorded(SoundBufferId id, const uint8_t* bytes, size_t count) {
        events->post(inputSamples(stream, id, bytes, count));
    }
    // Counts a run of samples that found no buffer once, however long it lasts.
    void noteSupply(bool complete) {
        // Runs that go short, short, complete, short add 2 to starved: the second short run
        // belongs to the gap already counted.
        if (complete) {
            inGap = false;
        } else if (!inGap) {
            inGap = true;
            ++starved;
        }
    }
};

namespace {

constexpr auto kTick = std::chrono::milliseconds(10);
// Samples run in one pass; longer advances are split.
constexpr size_t kChunk = 2048;

}  // namespace

class LoopbackStream : public SoundStream {
  public:
    LoopbackStream(std::shared_ptr<LoopbackCable> cable, std::shared_ptr<LoopbackCable::Port> port)
        : cable_(std::move(cable)), port_(std::move(port)) {
        port_->stream = serial();
    }

    ~LoopbackStream() override {
        std::lock_guard lock(cable_->mutex_);
        auto& ports = cable_->ports_;
        // Once erased under the lock, the port is seen by no later pass, so nothing more is posted
        // for this stream.
        ports.erase(std::remove(ports.begin(), ports.end(), port_), ports.end());
        if (ports.empty()) {
            // The last stream to leave frees the rate for the next one to choose. The flag is
            // needed as well: a new stream may join between two ticks, and the clock would then
            // never see a rate of 0.
            cable_->rate_ = 0;
            cable_->restartClock_ = true;
        }
    }

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        std::lock_guard lock(cable_->mutex_);
        if (!port_->queue.push(bytes, id)) return false;
        // An output counts as running from its first accepted buffer; an input waits for start().
        if (!port_->input) port_->running = true;
        return true;
    }
    void start() override {
        std::lock_guard lock(cable_->mutex_);
        if (port_->input) port_->running = true;
    }
    uint64_t starvedBuffers() const override {
        std::lock_guard lock(cable_->mutex_);
        return port_->starved;
    }
    std::optional<uint64_t> playedFrames() const override {
        std::lock_guard lock(cable_->mutex_);
        if (port_->input) return std::nullopt;
        return port_->played;
    }

  private:
    // Keeps the cable, and with it the mutex the destructor locks, alive as long as the stream.
    std::shared_ptr<LoopbackCable> cable_;
    std::shared_ptr<LoopbackCable::Port> port_;
};

std::shared_ptr<LoopbackCable> LoopbackCable::create(Pacing pacing) {
    return std::shared_ptr<LoopbackCable>(new LoopbackCable(pacing));
}

LoopbackCable::LoopbackCable(Pacing pacing) : pacing_(pacing) {}

LoopbackCable::~LoopbackCable() {
    {
        // Setting the flag under the lock keeps the clock from missing the wake-up between testing
        // stopping_ and going to sleep. The lock is released before the join because the clock
        // needs it to leave its wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    if (clock_.joinable()) clock_.join();
}

bool LoopbackCable::attach(const std::shared_ptr<Port>& port, uint32_t rate, std::string& error) {
    std::lock_guard lock(mutex_);
    if (rate == 0) {
        error = "The loopback cable cannot run at 0 samples per second";
        return false;
    }
    if (!ports_.empty() && rate != rate_) {
        error = "The loopback cable runs at " + std::to_string(rate_) +
                " samples per second; a stream at " + std::to_string(rate) + " cannot join it";
        return false;
    }
    rate_ = rate;
    ports_.push_back(port);
    // The thread starts with the first stream and then stays for the cable's life, idling while no
    // stream is open. It waits for the lock held here before it looks at anything.
    if (pacing_ == Pacing::realTime && !clock_.joinable()) {
        clock_ = std::thread([this] { runClock(); });
    }
    return true;
}

std::unique_ptr<SoundStream> LoopbackCable::open(bool input, uint32_t rate, EventSink& events,
                                                 std::string& error) {
    auto port = std::make_shared<Port>();
    port->input = input;
    port->events = &events;
    if (input) port->queue.setLeastPiece(rate / kLivePiecesPerSecond);
    // The stream names the port before the port joins the cable and can report anything.
    auto stream = std::make_unique<LoopbackStream>(shared_from_this(), port);
    // On refusal the new stream is destroyed here. Its destructor takes the mutex again, which
    // works because attach() has already released it.
    if (!attach(port, rate, error)) return nullptr;
    events.post(soundOpened(input ? SoundDirection::input : SoundDirection::output,
                            stream->serial(), "the loopback cable"));
    return stream;
}

std::unique_ptr<SoundStream> LoopbackCable::openInput(uint32_t rate, EventSink& events,
                                                      std::string& error) {
    return open(true, rate, events, error);
}

std::unique_ptr<SoundStream> LoopbackCable::openOutput(uint32_t rate, EventSink& events,
                                                       std::string& error) {
    return open(false, rate, events, error);
}

void LoopbackCable::advance(uint64_t samples) {
    std::lock_guard lock(mutex_);
    runSamples(samples);
}

uint64_t LoopbackCable::samplesRun() const {
    std::lock_guard lock(mutex_);
    return samplesRun_;
}

uint32_t LoopbackCable::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

// The caller holds mutex_. Outputs are taken before inputs are filled, so an input records in the
// same pass what the outputs play.
void LoopbackCable::runSamples(uint64_t samples) {
    while (samples > 0) {
        size_t count = static_cast<size_t>(std::min<uint64_t>(samples, kChunk));
        samples -= count;
        samplesRun_ += count;
        mixed_.assign(count, 0);
        // A played frame is 4 bytes, 16-bit left then 16-bit right; only the left half is mixed.
        scratch_.resize(count * 4);
        for (const auto& port : ports_) {
            if (port->input) continue;
            size_t produced =
                port->queue.play(scratch_.data(), scratch_.size(),
                                 [&](SoundBufferId id, size_t n) { port->finished(id, n); });
            // An output that has not yet been given a buffer is silent without being counted as
            // starved.
            if (port->running) port->noteSupply(produced == scratch_.size());
            port->played += produced / 4;
            for (size_t i = 0; i < produced / 4; ++i) {
                auto left = static_cast<int16_t>(scratch_[4 * i] | (scratch_[4 * i + 1] << 8));
                // The sum is 32 bits wide so that loud outputs do not wrap: 30000 + 10000 stays
                // 40000 and is limited to 32767 below.
                mixed_[i] += left;
            }
        }
        scratch_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            auto level = static_cast<int16_t>(std::clamp<int32_t>(mixed_[i], INT16_MIN, INT16_MAX));
            // -32768 becomes 0, silence becomes 128 and 32767 becomes 255.
            scratch_[i] = static_cast<uint8_t>((level >> 8) + 128);
        }
        for (const auto& port : ports_) {
            // Samples passing before start() are lost to this input and do not count as a gap.
            if (!port->input || !port->running) continue;
            size_t stored = port->queue.record(
                scratch_.data(), count, [&](SoundBufferId id, size_t n) { port->finished(id, n); },
                [&](SoundBufferId id, const uint8_t* bytes, size_t n) {
                    port->recorded(id, bytes, n);
                });
            port->noteSupply(stored == count);
        }
    }
}

void LoopbackCable::runClock() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    Clock::time_point origin;
    uint64_t counted = 0;
    Clock::time_point wake = Clock::now();
    while (!stopping_) {
        Clock::time_point now = Clock::now();
        if (rate_ == 0) {
            restartClock_ = true;
        } else if (restartClock_) {
            // The first tick after a restart only sets the origin; samples fall due from the next
            // tick on.
            restartClock_ = false;
            origin = now;
            counted = 0;
        } else {
            auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin);
            auto nanoseconds = static_cast<uint64_t>(elapsed.count());
            // Whole seconds and the remainder are multiplied separately, since nanoseconds times
            // 48000 would overflow 64 bits after about four days. At 8000 samples per second, 1.5
            // s gives 8000 + 4000 = 12000.
            uint64_t due =
                nanoseconds / 1000000000u * rate_ + nanoseconds % 1000000000u * rate_ / 1000000000u;
            // After a long stall (a suspended process) the lost time is skipped, not replayed.
            if (due - counted > rate_) counted = due - rate_ / 10;
            // More than one second behind, only a tenth of a second is run: at a rate of 8000 with
            // 20000 samples outstanding, 800.
            runSamples(due - counted);
            counted = due;
        }
        // Stepping from the previous wake time keeps the ticks evenly spaced; after a late tick,
        // now takes over so that missed ticks do not follow in a burst.
        wake = std::max(wake + kTick, now);
        // The wait releases the mutex, which is when streams can queue, open and close.
        stopRequested_.wait_until(lock, wake, [this] { return stopping_; });
    }
}
