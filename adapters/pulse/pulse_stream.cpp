// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/pulse_stream.h"

#include <pulse/rtclock.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ports/sound_buffer_queue.h"

namespace {

// Moves sound between the station's queued buffers and one PulseAudio stream, recording or
// playing. open registers a watcher and a timer; the stream is made once the context is ready, and
// its state callback then leads to becomeReady. From there read callbacks fill queued buffers,
// while write callbacks and newly queued buffers feed playback, with results posted to the event
// sink. The caller's methods take the connection's lock and the callbacks run with it held, which
// protects the fields they share. A repeating timer reports a device that stops moving sound.
constexpr pa_usec_t kRecordFragmentUsec = 25000;
// At 48000 frames per second, 150 ms is 7200 frames, or 28800 bytes at 4 bytes a frame.
constexpr pa_usec_t kPlaybackTargetUsec = 150000;
constexpr pa_usec_t kWatchdogPeriodUsec = 250000;
// Compared once per watchdog period, so a loss is noticed about 2 to 2.25 s after the last
// activity. The messages in onWatchdog spell out 2 s and must change with it.
constexpr pa_usec_t kSilenceLimitUsec = 2000000;

class PulseStream : public SoundStream {
  public:
    PulseStream(std::shared_ptr<PulseConnection> connection, PulseDirection direction,
                std::string device, EventSink& events)
        : connection_(std::move(connection)),
          input_(direction == PulseDirection::record),
          device_(std::move(device)),
          events_(events) {}

    ~PulseStream() override;
    bool open(uint32_t rate, std::chrono::milliseconds timeout, std::string& error);

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override;
    void start() override;
    uint64_t starvedBuffers() const override {
        PulseConnection::Lock lock(*connection_);
        return starved_;
    }
    std::optional<uint64_t> playedFrames() const override;

  private:
    static void onState(pa_stream* stream, void* self);
    static void onMoved(pa_stream* stream, void* self);
    // The state callback of a stream closed while the server was still making it.
    static void disconnectOnceMade(pa_stream* stream, void*);
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onWrite(pa_stream* stream, size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onWatchdog(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                           void* self);
    static void onOpenTimeout(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                              void* self);

    SoundDirection direction() const {
        return input_ ? SoundDirection::input : SoundDirection::output;
    }
    std::string kindText() const { return input_ ? "recording" : "playback"; }
    std::string deviceText() const;
    std::string openFailureText() const;
    void onConnectionChanged();
    void connectStream();
    void becomeReady();
    // With the lock held, on a ready recording stream.
    void startRecording();
    void lose(const std::string& why);
    void record(const uint8_t* bytes, size_t count);
    void feed(size_t wanted);
    void finished(SoundBufferId id, size_t bytes) {
        events_.post(input_ ? bufferRecorded(serial(), id, static_cast<uint32_t>(bytes))
                            : bufferPlayed(serial(), id));
    }
    // stream_ comes first because it is null until the context is ready, and asking for the state
    // needs a stream.
    bool usable() const {
        return stream_ && !failed_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    // Shared so that loop and context outlive the stream. The destructor's lock is a local and is
    // released before this member goes.
    std::shared_ptr<PulseConnection> connection_;
    const bool input_;
    std::string device_;
    EventSink& events_;
    pa_sample_spec spec_{};
    // Null until the context is ready, and made at most once: a stream that failed is not tried
    // again.
    pa_stream* stream_ = nullptr;
    pa_time_event* watchdog_ = nullptr;
    pa_time_event* openTimer_ = nullptr;
    // 1 for recording (8-bit mono), 4 for playback (16-bit stereo).
    size_t frameBytes_ = 1;
    // Stays true once set, so that a later end is reported as a lost device and not as a failure
    // to open.
    bool opened_ = false;
    bool failed_ = false;
    // Recording: started. Playback: written to since opened.
    bool running_ = false;
    // Recording: told to start before the stream was ready.
    bool startWhenReady_ = false;
    // Set while recorded sound finds no room, so that one gap counts once in starved_ however many
    // pieces it spans.
    bool inGap_ = false;
    uint64_t starved_ = 0;
    // When sound last arrived (recording) or was last asked for by the server (playback); the
    // watchdog measures from here.
    pa_usec_t lastActivity_ = 0;
    SoundBufferQueue queue_;
    std::vector<uint8_t> silence_;
};

std::string PulseStream::deviceText() const {
    // The server's name for the device is known only after opening; until then the requested one
    // has to do.
    if (stream_ && opened_) {
        if (const char* name = pa_stream_get_device_name(stream_)) return name;
    }
    return device_.empty() ? std::string("the default device") : device_;
}

std::string PulseStream::openFailureText() const {
    // Checked first: when the whole connection ended, that is the cause, and the stream's failure
    // only follows from it.
    if (connection_->ended()) return connection_->endedText();
    int code = pa_context_errno(connection_->context());
    if (code == PA_ERR_NOENTITY) {
        return std::string(input_ ? "No recording device (source) named \""
                                  : "No playback device (sink) named \"") +
               device_ + "\"";
    }
    return "Cannot open the " + kindText() + " stream on " + deviceText() + ": " +
           pa_strerror(code);
}

// Returns false only for a rate the library rejects. Later failures, even one found before this
// returns, arrive as a SoundLost event.
bool PulseStream::open(uint32_t rate, std::chrono::milliseconds timeout, std::string& error) {
    spec_.format = input_ ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec_.rate = rate;
    spec_.channels = input_ ? 1 : 2;
    if (!pa_sample_spec_valid(&spec_)) {
        error = "The sound server cannot take " + std::to_string(rate) + " samples per second";
        return false;
    }
    frameBytes_ = pa_frame_size(&spec_);
    if (input_) queue_.setLeastPiece(rate / kLivePiecesPerSecond);
    // Unsigned 8-bit samples rest at 128, signed 16-bit ones at 0.
    silence_.assign(4096, input_ ? 128 : 0);
    PulseConnection::Lock lock(*connection_);
    const auto usec = static_cast<pa_usec_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(timeout).count());
    openTimer_ =
        pa_context_rttime_new(connection_->context(), pa_rtclock_now() + usec, onOpenTimeout, this);
    connection_->watch(this, [this] { onConnectionChanged(); });
    // A connection that is already ready, or already ended, may not change state again, so its
    // present state is acted on here.
    onConnectionChanged();
    return true;
}

void PulseStream::onConnectionChanged() {
    if (failed_) return;
    if (connection_->ended()) {
        lose(connection_->endedText());
    } else if (connection_->ready() && !stream_) {
        connectStream();
    }
}

// Runs with the lock held once the context is ready.
void PulseStream::connectStream() {
    stream_ = pa_stream_new(connection_->context(), input_ ? "kora receive" : "kora transmit",
                            &spec_, nullptr);
    if (!stream_) {
        lose(openFailureText());
        return;
    }
    pa_stream_set_state_callback(stream_, onState, this);
    pa_stream_set_moved_callback(stream_, onMoved, this);
    pa_buffer_attr attr{};
    // The value -1 leaves a setting to the server; each direction then fills in the one that
    // matters to it.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    const char* device = device_.empty() ? nullptr : device_.c_str();
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    // A named device is the operator's choice: the server must not carry the stream off to
    // another device when it is missing or removed.
    if (device) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
    int connected;
    if (input_) {
        // At 8000 samples per second, 25 ms is 200 bytes.
        attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kRecordFragmentUsec, &spec_));
        pa_stream_set_read_callback(stream_, onRead, this);
        // Corked, the stream delivers nothing until startRecording uncorks it.
        flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_START_CORKED);
        connected = pa_stream_connect_record(stream_, device, &attr, flags);
    } else {
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kPlaybackTargetUsec, &spec_));
        // The server's timing updates give the stream's played position (playedFrames).
        flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_INTERPOLATE_TIMING |
                                               PA_STREAM_AUTO_TIMING_UPDATE);
        pa_stream_set_write_callback(stream_, onWrite, this);
        pa_stream_set_underflow_callback(stream_, onUnderflow, this);
        connected = pa_stream_connect_playback(stream_, device, &attr, flags, nullptr, nullptr);
    }
    if (connected < 0) lose(openFailureText());
}

void PulseStream::becomeReady() {
    opened_ = true;
    if (openTimer_) {
        connection_->api()->time_free(openTimer_);
        openTimer_ = nullptr;
    }
    lastActivity_ = pa_rtclock_now();
    watchdog_ = pa_context_rttime_new(connection_->context(), lastActivity_ + kWatchdogPeriodUsec,
                                      onWatchdog, this);
    // Posted before any feeding below, so the station hears that the stream is open before it
    // hears of played buffers.
    events_.post(soundOpened(direction(), serial(), deviceText()));
    if (startWhenReady_) startRecording();
    // Buffers queued while the stream was still opening are fed now.
    if (!input_ && !queue_.empty()) {
        running_ = true;
        size_t writable = pa_stream_writable_size(stream_);
        // The library returns this value when the size cannot be told.
        if (writable != static_cast<size_t>(-1)) feed(writable);
    }
}

void PulseStream::onOpenTimeout(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                void* self) {
    auto* me = static_cast<PulseStream*>(self);
    api->time_free(event);
    // Cleared because the event is now freed, and the destructor would otherwise free it again.
    me->openTimer_ = nullptr;
    if (me->opened_) return;
    me->lose(
        me->stream_
            ? "The " + me->kindText() + " stream on " + me->deviceText() + " did not open in time"
            : "The sound server at " + PulseConnection::serverName() + " did not answer in time");
}

PulseStream::~PulseStream() {
    // Keeps the loop's thread out, so no callback runs while the stream is taken apart.
    PulseConnection::Lock lock(*connection_);
    connection_->unwatch(this);
    if (watchdog_) connection_->api()->time_free(watchdog_);
    if (openTimer_) connection_->api()->time_free(openTimer_);
    if (!stream_) return;
    // The library may hold the stream beyond this object's life, and the callbacks carry a pointer
    // to this object.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_set_moved_callback(stream_, nullptr, nullptr);
    // The server has not yet answered the stream's creation, and a stream it has not made
    // cannot be disconnected: it would stay at the server, open and silent, until the program
    // ends. It is disconnected once made; its last reference goes with its end.
    if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        pa_stream_set_state_callback(stream_, disconnectOnceMade, nullptr);
        return;
    }
    // A stream that failed or ended has nothing left to disconnect, but our reference must still
    // be dropped.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

// A stream on the default device is carried to another one when its device goes (it is
// unplugged or its module unloaded): what is heard, or recorded, now comes from elsewhere.
void PulseStream::onMoved(pa_stream*, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    me->events_.post(StatusText{std::string(me->input_ ? "Sound input" : "Sound output") +
                                " moved to " + me->deviceText() + " by the sound server"});
}

// Runs without a PulseStream, which is gone by now. Ready leads to a disconnect; the resulting end
// of the stream calls this again, and then the reference is dropped. A creation that fails goes
// straight to the second step.
void PulseStream::disconnectOnceMade(pa_stream* stream, void*) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        pa_stream_disconnect(stream);
    } else if (!PA_STREAM_IS_GOOD(state)) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
}

void PulseStream::lose(const std::string& why) {
    // Several causes can follow one another, such as a lost server and then its stream; only the
    // first is reported.
    if (failed_) return;
    failed_ = true;
    events_.post(soundLost(direction(), serial(), why));
}

void PulseStream::onState(pa_stream* stream, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY && !me->opened_) {
        me->becomeReady();
    } else if (PA_STREAM_IS_GOOD(state)) {
        return;
    } else if (!me->opened_) {
        // Before opening, the context's error tells why; afterwards the cause is either the
        // connection's end or the device's.
        me->lose(me->openFailureText());
    } else if (me->connection_->ended()) {
        me->lose(me->connection_->endedText());
    } else {
        me->lose("The " + me->kindText() + " device " + me->deviceText() + " went away");
    }
}

void PulseStream::record(const uint8_t* bytes, size_t count) {
    size_t stored = queue_.record(
        bytes, count, [this](SoundBufferId id, size_t n) { finished(id, n); },
        [this](SoundBufferId id, const uint8_t* piece, size_t n) {
            events_.post(inputSamples(serial(), id, piece, n));
        });
    // Three short pieces in a row add one to starved_; a piece stored in full ends the gap, and
    // the next short one counts anew.
    if (stored == count) {
        inGap_ = false;
    } else if (!inGap_) {
        inGap_ = true;
        ++starved_;
    }
}

void PulseStream::onRead(pa_stream* stream, size_t, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        size_t count = 0;
        // A count of zero means nothing is there, and then nothing may be dropped.
        if (pa_stream_peek(stream, &data, &count) < 0 || count == 0) break;
        // Sound that arrives before the start or after a loss is still dropped below, so that it
        // does not pile up.
        if (me->running_ && !me->failed_) {
            me->lastActivity_ = pa_rtclock_now();
            if (data) {
                me->record(static_cast<const uint8_t*>(data), count);
            } else {
                // A hole in the recording: the server lost samples; they count as silence.
                for (size_t done = 0; done < count; done += me->silence_.size()) {
                    me->record(me->silence_.data(), std::min(me->silence_.size(), count - done));
                }
            }
        }
        pa_stream_drop(stream);
    }
}

void PulseStream::feed(size_t wanted) {
    // Only whole frames are written: 1001 bytes wanted become 1000 at 4 bytes a frame.
    wanted -= wanted % frameBytes_;
    while (wanted > 0 && !queue_.empty()) {
        void* buffer = nullptr;
        size_t size = wanted;
        if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || !buffer) return;
        // The library may offer more or less room than asked for; when it is less, the loop goes
        // round again.
        size = std::min(size, wanted);
        size -= size % frameBytes_;
        auto* bytes = static_cast<uint8_t*>(buffer);
        size_t produced =
            queue_.play(bytes, size, [this](SoundBufferId id, size_t n) { finished(id, n); });
        // Queued bytes may end inside a frame: 10 produced are padded with 2 zeros to 12. The
        // padding fits because size is a whole number of frames.
        if (produced % frameBytes_) {
            size_t padding = frameBytes_ - produced % frameBytes_;
            std::memset(bytes + produced, 0, padding);
            produced += padding;
        }
        if (produced == 0) {
            // Gives back the memory taken by pa_stream_begin_write, as nothing will be written
            // into it.
            pa_stream_cancel_write(stream_);
            return;
        }
        pa_stream_write(stream_, buffer, produced, nullptr, 0, PA_SEEK_RELATIVE);
        wanted -= produced;
    }
}

void PulseStream::onWrite(pa_stream*, size_t bytes, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    // Noted even when nothing is queued: the request itself shows that the device is taking sound.
    me->lastActivity_ = pa_rtclock_now();
    if (me->usable()) me->feed(bytes);
}

void PulseStream::onUnderflow(pa_stream*, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    // Underflows before the first queued buffer do not count, as there was nothing yet to play.
    if (me->running_) ++me->starved_;
}

void PulseStream::onWatchdog(pa_mainloop_api*, pa_time_event* event, const struct timeval*,
                             void* self) {
    auto* me = static_cast<PulseStream*>(self);
    pa_usec_t now = pa_rtclock_now();
    // A started recording should deliver without pause, but playback is overdue only while buffers
    // are waiting.
    bool waiting = me->input_ ? me->running_ : me->running_ && !me->queue_.empty();
    if (!me->failed_ && waiting && now - me->lastActivity_ > kSilenceLimitUsec) {
        me->lose(me->input_
                     ? "No sound has come from " + me->deviceText() + " for 2 s"
                     : "The playback device " + me->deviceText() + " has taken no sound for 2 s");
    }
    // The timer fires once per setting, so it is set again each time, after a loss too.
    pa_context_rttime_restart(me->connection_->context(), event, now + kWatchdogPeriodUsec);
}

bool PulseStream::queue(std::span<uint8_t> bytes, SoundBufferId id) {
    PulseConnection::Lock lock(*connection_);
    // Read before push, which would make it false. Renewing the time on each call would let steady
    // queueing hide a device that takes nothing.
    const bool wasEmpty = queue_.empty();
    if (failed_ || !queue_.push(bytes, id)) return false;
    if (!input_ && usable()) {
        // While nothing was queued the server had nothing to ask for: that pause is the
        // station's, so the silence limit counts from this buffer on.
        if (wasEmpty) lastActivity_ = pa_rtclock_now();
        running_ = true;
        size_t writable = pa_stream_writable_size(stream_);
        if (writable != static_cast<size_t>(-1)) feed(writable);
    }
    return true;
}

std::optional<uint64_t> PulseStream::playedFrames() const {
    PulseConnection::Lock lock(*connection_);
    // No value for a recording or before the stream exists; 0 while it is opening or has no timing
    // yet.
    if (input_ || !stream_) return std::nullopt;
    if (!opened_) return 0;
    pa_usec_t played = 0;
    if (pa_stream_get_time(stream_, &played) < 0) return 0;
    const pa_sample_spec* spec = pa_stream_get_sample_spec(stream_);
    // 1.5 s at 48000 frames per second is 288000 bytes, or 72000 frames.
    return pa_usec_to_bytes(played, spec) / frameBytes_;
}

void PulseStream::start() {
    PulseConnection::Lock lock(*connection_);
    if (!input_ || failed_ || running_) return;
    // Too early to uncork: becomeReady starts the recording once the stream is open.
    if (!usable()) {
        startWhenReady_ = true;
        return;
    }
    startRecording();
}

void PulseStream::startRecording() {
    running_ = true;
    inGap_ = false;
    // Counts the silence limit from the start, not from the opening, which may be long past.
    lastActivity_ = pa_rtclock_now();
    if (pa_operation* done = pa_stream_cork(stream_, 0, nullptr, nullptr)) {
        // Drops only our reference; the request itself still goes through.
        pa_operation_unref(done);
    }
}

}  // namespace

std::unique_ptr<SoundStream> openPulseStream(std::shared_ptr<PulseConnection> connection,
                                             PulseDirection direction, uint32_t rate,
                                             const std::string& device, EventSink& events,
                                             std::chrono::milliseconds timeout,
                                             std::string& error) {
    auto stream = std::make_unique<PulseStream>(std::move(connection), direction, device, events);
    // The destructor copes with a stream that never got this far: no timers, no stream, and
    // removing an unknown watcher does nothing.
    if (!stream->open(rate, timeout, error)) return nullptr;
    return stream;
}
