/*
 * Acts as a sound device in memory: what the outputs play is mixed and handed to every recording
 * input. Each stream is a handle on a Port listed in ports_, and runSamples moves the sound
 * through these ports, called by advance or, with real-time pacing, by the runClock thread. One
 * mutex guards the ports, their queues and the clock state. Events are posted with it held, so an
 * EventSink must not wait there for another thread that needs the cable.
 */
#include "platform/loopback/loopback_cable.h"

#include <algorithm>
#include <chrono>

#include "platform/wave_header_queue.h"

// The state of one stream, owned jointly by its LoopbackStream and the cable's list.
struct LoopbackCable::Port {
    bool input = false;
    EventSink* events = nullptr;
    WaveHeaderQueue queue;
    // Input: recording. Output: something was written since the stream opened or was reset,
    // so running dry now is a gap.
    bool running = false;
    bool inGap = false;
    uint64_t starved = 0;

    void post(uint32_t message, WaveHeader& header) {
        // The receiver gets the header's address, not a copy, so the header must live until the
        // event has been handled.
        events->post(Event{message, 0, reinterpret_cast<intptr_t>(&header), {}});
    }
    // Counts a run of samples that found no buffer once, however long it lasts.
    void noteSupply(bool complete) {
        if (complete) {
            // One complete pass ends the gap: short, short, complete, short counts as two.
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

bool sameFormatAsCable(const WaveFormat& format, uint16_t channels, uint16_t bits) {
    // A rate of 0 is refused because rate_ uses 0 to mean that no stream is open.
    return format.formatTag == WAVE_FORMAT_PCM && format.channels == channels &&
           format.bitsPerSample == bits && format.samplesPerSec > 0;
}

}  // namespace

class LoopbackStream : public SoundStream {
  public:
    LoopbackStream(std::shared_ptr<LoopbackCable> cable, std::shared_ptr<LoopbackCable::Port> port)
        : cable_(std::move(cable)), port_(std::move(port)) {}

    ~LoopbackStream() override {
        std::lock_guard lock(cable_->mutex_);
        auto& ports = cable_->ports_;
        // Headers still queued are dropped without an event, so reset must come first if they are
        // wanted back. The lock is released before cable_ is let go, which may destroy the cable
        // and its mutex.
        ports.erase(std::remove(ports.begin(), ports.end(), port_), ports.end());
        if (ports.empty()) {
            // With the last stream gone the next may open at another rate, and the clock starts
            // afresh instead of running the idle time.
            cable_->rate_ = 0;
            cable_->restartClock_ = true;
        }
    }

    void prepareHeader(WaveHeader& header) override {
        std::lock_guard lock(cable_->mutex_);
        WaveHeaderQueue::prepare(header);
    }
    void unprepareHeader(WaveHeader& header) override {
        std::lock_guard lock(cable_->mutex_);
        WaveHeaderQueue::unprepare(header);
    }
    bool queue(WaveHeader& header) override {
        std::lock_guard lock(cable_->mutex_);
        if (!port_->queue.push(header)) return false;
        // An output runs from its first queued header; an input waits for start.
        if (!port_->input) port_->running = true;
        return true;
    }
    void start() override {
        std::lock_guard lock(cable_->mutex_);
        if (port_->input) port_->running = true;
    }
    void reset() override {
        std::lock_guard lock(cable_->mutex_);
        // Cleared so that the silence after a reset is not counted as a gap; the count so far is
        // kept.
        port_->running = false;
        port_->inGap = false;
        uint32_t message = port_->input ? MM_WIM_DATA : MM_WOM_DONE;
        port_->queue.returnAll([&](WaveHeader& header) { port_->post(message, header); });
    }
    uint64_t starvedBuffers() const override {
        std::lock_guard lock(cable_->mutex_);
        return port_->starved;
    }

  private:
    std::shared_ptr<LoopbackCable> cable_;
    std::shared_ptr<LoopbackCable::Port> port_;
};

std::shared_ptr<LoopbackCable> LoopbackCable::create(Pacing pacing) {
    // Streams are opened through shared_from_this, so the cable must be owned by a shared_ptr from
    // the start.
    return std::shared_ptr<LoopbackCable>(new LoopbackCable(pacing));
}

LoopbackCable::LoopbackCable(Pacing pacing) : pacing_(pacing) {}

LoopbackCable::~LoopbackCable() {
    {
        // Set under the lock so that the clock thread cannot miss it between its check and its
        // wait. The lock must be free again before the join, as that thread needs it to finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    if (clock_.joinable()) clock_.join();
}

bool LoopbackCable::attach(const std::shared_ptr<Port>& port, const WaveFormat& format,
                           std::string& error) {
    std::lock_guard lock(mutex_);
    // The first stream sets the rate and later ones must match it: with one open at 48000, one at
    // 44100 is refused.
    if (!ports_.empty() && format.samplesPerSec != rate_) {
        error = "The loopback cable runs at " + std::to_string(rate_) +
                " samples per second; a stream at " + std::to_string(format.samplesPerSec) +
                " cannot join it";
        return false;
    }
    rate_ = format.samplesPerSec;
    ports_.push_back(port);
    // The clock thread starts with the first stream and then lasts as long as the cable, idling
    // while no stream is open.
    if (pacing_ == Pacing::realTime && !clock_.joinable()) {
        clock_ = std::thread([this] { runClock(); });
    }
    return true;
}

std::unique_ptr<SoundStream> LoopbackCable::openInput(const WaveFormat& format, EventSink& events,
                                                      std::string& error) {
    if (!sameFormatAsCable(format, 1, 8)) {
        error = "The loopback cable records 1 channel of unsigned 8-bit samples only";
        return nullptr;
    }
    auto port = std::make_shared<Port>();
    port->input = true;
    port->events = &events;
    if (!attach(port, format, error)) return nullptr;
    auto stream = std::make_unique<LoopbackStream>(shared_from_this(), port);
    // Posted after the port is attached, so a refused open sends no event.
    events.post(Event{MM_WIM_OPEN, 0, 0, {}});
    return stream;
}

std::unique_ptr<SoundStream> LoopbackCable::openOutput(const WaveFormat& format, EventSink& events,
                                                       std::string& error) {
    if (!sameFormatAsCable(format, 2, 16)) {
        error = "The loopback cable plays 2 channels of signed 16-bit samples only";
        return nullptr;
    }
    auto port = std::make_shared<Port>();
    port->events = &events;
    if (!attach(port, format, error)) return nullptr;
    return std::make_unique<LoopbackStream>(shared_from_this(), port);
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

void LoopbackCable::runSamples(uint64_t samples) {
    while (samples > 0) {
        size_t count = static_cast<size_t>(std::min<uint64_t>(samples, kChunk));
        samples -= count;
        samplesRun_ += count;
        mixed_.assign(count, 0);
        // An output sample takes 4 bytes, two channels of 16 bits.
        scratch_.resize(count * 4);
        for (const auto& port : ports_) {
            if (port->input) continue;
            size_t produced = port->queue.play(scratch_.data(), scratch_.size(),
                                               [&](WaveHeader& h) { port->post(MM_WOM_DONE, h); });
            // An output that runs short leaves the rest of the chunk silent in the mix, which
            // counts as a gap only while it is running.
            if (port->running) port->noteSupply(produced == scratch_.size());
            for (size_t i = 0; i < produced / 4; ++i) {
                // Only the left channel, low byte first, reaches the mix; the right one is
                // dropped.
                auto left = static_cast<int16_t>(scratch_[4 * i] | (scratch_[4 * i + 1] << 8));
                mixed_[i] += left;
            }
        }
        scratch_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            auto level = static_cast<int16_t>(std::clamp<int32_t>(mixed_[i], INT16_MIN, INT16_MAX));
            // Keeps the high byte and moves it to the unsigned range: -32768 gives 0, 0 gives 128
            // and 32767 gives 255.
            scratch_[i] = static_cast<uint8_t>((level >> 8) + 128);
        }
        // Inputs come after all outputs are mixed, so they record this same chunk. One that is not
        // running keeps its queued headers untouched.
        for (const auto& port : ports_) {
            if (!port->input || !port->running) continue;
            size_t stored = port->queue.record(scratch_.data(), count,
                                               [&](WaveHeader& h) { port->post(MM_WIM_DATA, h); });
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
            // The first tick with a rate only sets the origin; samples fall due from the next one.
            restartClock_ = false;
            origin = now;
            counted = 0;
        } else {
            auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin);
            auto nanoseconds = static_cast<uint64_t>(elapsed.count());
            // Counting from the origin keeps rounding from adding up. Whole seconds are multiplied
            // apart from the remainder because nanoseconds times a rate of 48000 would overflow 64
            // bits after about four days.
            uint64_t due =
                nanoseconds / 1000000000u * rate_ + nanoseconds % 1000000000u * rate_ / 1000000000u;
            // After a long stall (a suspended process) the lost time is skipped, not replayed.
            if (due - counted > rate_) counted = due - rate_ / 10;
            // After a skip a tenth of a second still runs: at rate 8000 with 24000 due, counted
            // becomes 23200 and 800 samples are run.
            runSamples(due - counted);
            counted = due;
        }
        // Ticks are spaced from the previous wake time, not from the end of the work, so they do
        // not drift; a late tick moves the schedule up to now instead of causing a burst.
        wake = std::max(wake + kTick, now);
        // The wait releases the mutex, which lets streams be used between ticks.
        stopRequested_.wait_until(lock, wake, [this] { return stopping_; });
    }
}
