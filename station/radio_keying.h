// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's push-to-talk as the station keys it around its transmissions: keyed, then the
// lead waited, before the first sample goes out; released, after the tail, once the last one
// has been played; never keyed past the maximum transmit time. The device is opened when it is
// first keyed and kept open; one that fails is closed, and the next transmission opens it
// again. Safe to call from the station's thread and the sound threads; the device's calls are
// made one at a time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ports/push_to_talk.h"
#include "ports/radio_chooser.h"

class RadioKeying {
  public:
    using Clock = std::chrono::steady_clock;

    // No radio: nothing is keyed, and transmissions go out at once.
    RadioKeying() = default;
    RadioKeying(PushToTalkOpener opener, KeyingTimes times) { configure(std::move(opener), times); }
    ~RadioKeying();
    RadioKeying(const RadioKeying&) = delete;
    RadioKeying& operator=(const RadioKeying&) = delete;

    // The radio and times to use; while keyed they take over once the radio is released.
    void configure(PushToTalkOpener opener, KeyingTimes times);

    // Keys the radio and waits the lead time; false with the reason in error.
    bool key(std::string& error);
    // While keyed: false with the reason once the maximum transmit time is over or the device
    // no longer confirms that it is keyed.
    bool stillKeyed(std::string& error);
    // Releases at once: the sound has stopped.
    void release();
    // Waits the tail time, then releases: for sound that has just been played out.
    void releaseAfterTail();
    bool keyed() const;
    // While a radio is keyed, the time left before its maximum transmit time (not below 0);
    // nothing when no radio is keyed.
    std::optional<Clock::duration> timeLeft() const;

    // Why the radio side stopped the latest transmission (it could not be keyed, failed, ran
    // past the maximum time or could not be released); empty when it did not.
    std::string failure() const;

  private:
    struct Setup {
        PushToTalkOpener opener;
        KeyingTimes times;
    };
    void releaseLocked();
    void takePendingLocked();

    mutable std::mutex mutex_;
    Setup setup_;
    std::unique_ptr<Setup> pending_;
    std::unique_ptr<PushToTalk> device_;
    bool keyed_ = false;
    bool deviceFailed_ = false;
    Clock::time_point keyedSince_;
    std::string failure_;
};
