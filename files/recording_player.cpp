// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/recording_player.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "files/sound_file.h"
#include "signal/signal_format.h"

namespace {

using Clock = std::chrono::steady_clock;

// The recording as it is read, shared by the streams opened on it one after the other.
struct Reading {
    SoundFileReader reader;
    int32_t rate = 0;
    bool realTime = false;
    // Set once the reader gives less than it was asked for, or fails. It outlives the stream, so
    // one opened later takes a buffer and stops without reading.
    bool ended = false;
};

class RecordingStream : public SoundStream {
  public:
    // The opening is posted before the thread starts, so it comes ahead of whatever the worker
    // posts. Starting the thread in the body also means that every member is already initialised
    // when play() runs.
    RecordingStream(Reading& reading, EventSink& events) : reading_(reading), events_(events) {
        events_.post(soundOpened(SoundDirection::input, serial(), "recording"));
        worker_ = std::thread([this] { play(); });
    }
    ~RecordingStream() override {
        {
            // Set under the lock so that the worker cannot miss the wake between testing its
            // condition and going to sleep. The join then has to finish before the members the
            // worker uses are destroyed. Buffers still queued are dropped without an event.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    // Refuses an id that is still waiting; one the worker has already taken may be queued again.
    // Only the span is kept, so the memory behind it must stay valid while the stream may fill it.
    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        std::lock_guard lock(mutex_);
        for (const Queued& held : queued_) {
            if (held.id == id) return false;
        }
        queued_.push_back({bytes, id});
        wake_.notify_all();
        return true;
    }
    void start() override {
        std::lock_guard lock(mutex_);
        started_ = true;
        wake_.notify_all();
    }
    uint64_t starvedBuffers() const override { return 0; }

  private:
    struct Queued {
        std::span<uint8_t> bytes;
        SoundBufferId id;
    };

    // Waits until a second of the recording has taken a second since the stream began.
    void keepTime(int64_t samples) {
        // Reckoned from the start and not from the last piece, so that small delays do not add up:
        // at 8000 samples per second, sample 4000 is due half a second after begun_. A stopping
        // stream ends the wait early.
        const auto due =
            begun_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                         static_cast<double>(samples) / reading_.rate));
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, due, [this] { return stopping_; });
    }

    // Fills the buffer from the recording; false at its end, which has been posted.
    bool fill(const Queued& buffer) {
        // One byte is one sample, so the buffer's size is also its count of samples.
        const int64_t wanted = static_cast<int64_t>(buffer.bytes.size());
        // In real time the samples are handed over as they come due, in pieces, as a sound
        // card records them.
        const int64_t piece =
            reading_.realTime ? std::max<int64_t>(1, reading_.rate / kLivePiecesPerSecond) : wanted;
        int64_t filled = 0;
        std::string error;
        while (filled < wanted) {
            // The last piece is cut to what the buffer still lacks: 1024 samples in pieces of 400
            // go as 400, 400 and 224.
            const int64_t count = std::min(piece, wanted - filled);
            const int64_t got =
                reading_.reader.readSamples(buffer.bytes.data() + filled, count, error);
            if (got > 0 && reading_.realTime) {
                // The wait comes before the post, so a piece arrives when its last sample would
                // have been recorded. A stop during the wait leaves the buffer without any further
                // event.
                keepTime(played_ + got);
                if (stopping()) return false;
                events_.post(inputSamples(serial(), buffer.id, buffer.bytes.data() + filled,
                                          static_cast<size_t>(got)));
            }
            if (got > 0) {
                filled += got;
                played_ += got;
            }
            // Less than was asked for means the end or, below zero, a failure; both end the
            // recording for good, and the text of the error tells them apart.
            if (got < count) {
                reading_.ended = true;
                // What was handed over live is the station's already.
                const uint8_t* tailStart =
                    reading_.realTime ? buffer.bytes.data() + filled : buffer.bytes.data();
                const size_t tailSize =
                    reading_.realTime ? 0 : static_cast<size_t>(std::max<int64_t>(0, filled));
                RecordingEnded ended{SoundNotice{SoundDirection::input, serial(), buffer.id, 0},
                                     std::vector<uint8_t>(tailStart, tailStart + tailSize),
                                     got < 0 ? error : std::string()};
                events_.post(std::move(ended));
                return false;
            }
        }
        events_.post(bufferRecorded(serial(), buffer.id, static_cast<uint32_t>(wanted)));
        return true;
    }

    // Takes the lock because the destructor sets the flag from another thread.
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    // The worker's loop: it takes buffers in the order they were queued and holds the lock only
    // while taking one, so that queue() and start() are not held up by a read.
    void play() {
        for (;;) {
            Queued buffer;
            {
                std::unique_lock lock(mutex_);
                // Buffers may be queued before start(), but none is filled until then. Stopping is
                // tested first below, so it wins over buffers still waiting.
                wake_.wait(lock, [this] { return stopping_ || (started_ && !queued_.empty()); });
                if (stopping_) return;
                buffer = queued_.front();
                queued_.pop_front();
            }
            // Real time runs from the first buffer the station gave.
            if (played_ == 0) begun_ = Clock::now();
            if (reading_.ended || !fill(buffer)) return;
        }
    }

    // Owned by the RecordingSound that opened the stream, which must therefore outlive it. The
    // worker uses it without a lock, so only one stream may be at work on it at a time.
    Reading& reading_;
    EventSink& events_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queued_;
    bool started_ = false;
    bool stopping_ = false;
    Clock::time_point begun_;
    // Samples this stream has read.
    int64_t played_ = 0;
    std::thread worker_;
};

// Keeps the one Reading alive between streams, which is how a new stream goes on at the place the
// last one reached.
class RecordingSound : public SoundBackend {
  public:
    explicit RecordingSound(std::unique_ptr<Reading> reading) : reading_(std::move(reading)) {}

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        if (static_cast<int32_t>(rate) != reading_->rate) {
            error_ = "the recording is read at " + std::to_string(reading_->rate) +
                     " samples per second, not " + std::to_string(rate);
            return nullptr;
        }
        return std::make_unique<RecordingStream>(*reading_, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t, EventSink&) override {
        error_ = "a recording plays no sound";
        return nullptr;
    }
    std::string lastError() const override { return error_; }

  private:
    std::unique_ptr<Reading> reading_;
    std::string error_;
};

}  // namespace

// A recording made at one of the station's two rates keeps that rate, even when stationRate is the
// other. Any other recording is opened a second time if the rate the reader chose is not
// stationRate. On failure the result is empty and error holds the reader's text.
RecordingInput FileRecordingPlayer::open(const std::string& path, int32_t stationRate,
                                         bool realTime, std::string& error) {
    auto reading = std::make_unique<Reading>();
    RecordingChoice choice;
    choice.path = path;
    if (!reading->reader.open(choice, error)) return {};
    const int recorded = reading->reader.recordedRate();
    const bool stationRecorded = recorded == kLowRate || recorded == kHighRate;
    if (!stationRecorded && stationRate != reading->reader.rate()) {
        // Read at the station's own rate instead of the one the reader took.
        reading = std::make_unique<Reading>();
        choice.stationRate = stationRate;
        if (!reading->reader.open(choice, error)) return {};
    }
    reading->rate = reading->reader.rate();
    reading->realTime = realTime;
    RecordingInput input;
    // Passed on because openInput refuses any other rate; it is read before reading is moved away.
    input.rate = reading->rate;
    input.sound = std::make_unique<RecordingSound>(std::move(reading));
    return input;
}
