// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/keyed_output.h"

namespace {

// Wraps a sound output stream so that the radio is keyed around what it plays. queue keys the
// radio for the first buffer and checks it for later ones before handing them to the inner stream,
// whose events come back through Relay under this stream's serial, the one the station knows. A
// failure found in queue goes through stop; one reported by the inner stream sets lost_ and
// releases the radio in Relay. The radio and the event sink are held by reference and must outlive
// the stream.
class KeyedOutputStream : public SoundStream {
  public:
    KeyedOutputStream(RadioKeying& radio, EventSink& events)
        : radio_(radio), events_(events), relay_(*this) {}
    ~KeyedOutputStream() override {
        // Members are destroyed only after this body, so without the reset the sound would still
        // be open when the release begins.
        sound_.reset();
        radio_.releaseAfterTail();
    }

    bool open(SoundBackend& backend, uint32_t rate) {
        sound_ = backend.openOutput(rate, relay_);
        return static_cast<bool>(sound_);
    }

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        // After a stop or a reported loss the buffer is refused before the radio is touched, so a
        // late one does not key it again.
        if (!sound_ || lost_) return false;
        std::string error;
        // Read once, before keying, so the buffer that keys the radio is not put through the
        // stillKeyed check as well.
        const bool keyedAlready = radio_.keyed();
        if (!keyedAlready && !radio_.key(error)) {
            stop(error);
            return false;
        }
        if (keyedAlready && !radio_.stillKeyed(error)) {
            stop(error);
            return false;
        }
        return sound_->queue(bytes, id);
    }
    void start() override {
        if (sound_) sound_->start();
    }
    uint64_t starvedBuffers() const override { return sound_ ? sound_->starvedBuffers() : 0; }
    std::optional<uint64_t> playedFrames() const override {
        if (!sound_) return std::nullopt;
        return sound_->playedFrames();
    }

  private:
    // Passes the stream's notifications on as this stream's; a failed stream plays nothing
    // more, so the radio is released on the spot, on whichever thread reports it.
    class Relay : public EventSink {
      public:
        explicit Relay(KeyedOutputStream& owner) : owner_(owner) {}
        void post(Event event) override {
            if (std::holds_alternative<SoundLost>(event)) {
                owner_.lost_ = true;
                owner_.radio_.release();
            }
            if (SoundNotice* notice = soundNoticeOf(event)) notice->stream = owner_.serial();
            owner_.events_.post(std::move(event));
        }

      private:
        KeyedOutputStream& owner_;
    };

    // The sound stops before the radio is released, so nothing is sent unkeyed.
    void stop(const std::string& why) {
        sound_.reset();
        radio_.release();
        SoundLost lost{SoundNotice{SoundDirection::output, serial(), 0, 0}, why};
        lost.radioStopped = true;
        events_.post(std::move(lost));
    }

    RadioKeying& radio_;
    EventSink& events_;
    Relay relay_;
    // Atomic because Relay sets it on the thread that reports the loss while queue reads it on its
    // caller's.
    std::atomic<bool> lost_{false};
    std::unique_ptr<SoundStream> sound_;
};

}  // namespace

std::unique_ptr<SoundStream> KeyedSoundBackend::openOutput(uint32_t rate, EventSink& events) {
    auto stream = std::make_unique<KeyedOutputStream>(radio_, events);
    if (!stream->open(sound_, rate)) return nullptr;
    return stream;
}
