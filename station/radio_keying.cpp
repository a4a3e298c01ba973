// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/radio_keying.h"

#include <algorithm>
#include <thread>

namespace {

// "10 min", "90 s": a maximum transmit time as messages give it.
std::string durationText(std::chrono::seconds duration) {
    const auto seconds = duration.count();
    // Whole minutes are given as minutes: 600 gives "10 min", while 90 leaves a remainder of 30
    // and stays "90 s".
    if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
    return std::to_string(seconds) + " s";
}

}  // namespace

RadioKeying::~RadioKeying() {
    // Destroying the object while keyed still releases the radio.
    std::lock_guard lock(mutex_);
    releaseLocked();
}

void RadioKeying::configure(PushToTalkOpener opener, KeyingTimes times) {
    std::lock_guard lock(mutex_);
    // The setup always goes through pending_, so a second call while keyed replaces the first and
    // the latest one wins. The setup in use stays until releaseLocked takes the new one.
    pending_ = std::make_unique<Setup>(Setup{std::move(opener), times});
    if (!keyed_) takePendingLocked();
}

void RadioKeying::takePendingLocked() {
    if (!pending_) return;
    setup_ = std::move(*pending_);
    pending_.reset();
    // The open device came from the old opener; dropping it makes the next key() open one with the
    // new. The caller holds the mutex, and nothing may be keyed.
    device_.reset();
}

bool RadioKeying::key(std::string& error) {
    std::chrono::milliseconds lead{0};
    {
        std::lock_guard lock(mutex_);
        failure_.clear();
        // Without an opener there is nothing to key, and that counts as success. A second call
        // while keyed also returns at once, leaving keyedSince_ alone so that it cannot extend the
        // transmit time.
        if (!setup_.opener || keyed_) return true;
        if (!device_) device_ = setup_.opener(error);
        if (!device_) {
            error = "The radio cannot be keyed: " + error;
            failure_ = error;
            return false;
        }
        std::string why;
        if (!device_->key(why)) {
            error = "The radio cannot be keyed: " + why;
            failure_ = error;
            device_.reset();
            return false;
        }
        keyed_ = true;
        // The clock starts before the lead is waited, so the lead counts towards the maximum
        // transmit time.
        keyedSince_ = Clock::now();
        lead = setup_.times.lead;
    }
    // Slept outside the lock, so other threads can release or query the radio meanwhile.
    std::this_thread::sleep_for(lead);
    return true;
}

bool RadioKeying::stillKeyed(std::string& error) {
    std::lock_guard lock(mutex_);
    // An opener without a keyed radio means it was released. Without an opener the next test
    // returns true, so a station with no radio is not stopped.
    if (!keyed_ && setup_.opener) {
        // Released meanwhile by a sound thread that saw the stream fail.
        error = "Transmission stopped: the radio was released";
        return false;
    }
    if (!keyed_) return true;
    const std::chrono::seconds limit = setup_.times.maxTransmit;
    // This method only reports: keyed_ stays true until a release method is called.
    if (Clock::now() - keyedSince_ >= limit) {
        error = "Transmission stopped: the maximum transmit time of " + durationText(limit) +
                " was reached; the radio is released";
        failure_ = error;
        return false;
    }
    std::string why;
    if (!device_->confirmKeyed(why)) {
        error = "Transmission stopped: the radio failed (" + why + ")";
        failure_ = error;
        // The device is kept for now, since releaseLocked still has to release it; the flag makes
        // it close the device afterwards.
        deviceFailed_ = true;
        return false;
    }
    return true;
}

void RadioKeying::release() {
    std::lock_guard lock(mutex_);
    releaseLocked();
}

void RadioKeying::releaseAfterTail() {
    std::chrono::milliseconds tail{0};
    {
        std::lock_guard lock(mutex_);
        if (!keyed_) return;
        tail = setup_.times.tail;
    }
    std::this_thread::sleep_for(tail);
    // Takes the lock again and does nothing to the device if another thread released it during the
    // tail.
    release();
}

void RadioKeying::releaseLocked() {
    if (keyed_) {
        keyed_ = false;
        std::string why;
        // A failed release is tried once more before it is reported. The message is appended, so
        // an earlier reason for stopping is kept.
        if (!device_->release(why) && !device_->release(why)) {
            failure_ += std::string(failure_.empty() ? "" : "; ") +
                        "the radio could not be released (" + why +
                        "): check that it is not transmitting";
            deviceFailed_ = true;
        }
        // A device that failed is opened afresh for the next transmission: it may have been
        // plugged in again.
        if (deviceFailed_) device_.reset();
        deviceFailed_ = false;
    }
    // Reached whether or not the radio was keyed; keyed_ is false by now, so a waiting setup can
    // take over.
    takePendingLocked();
}

bool RadioKeying::keyed() const {
    std::lock_guard lock(mutex_);
    return keyed_;
}

std::optional<RadioKeying::Clock::duration> RadioKeying::timeLeft() const {
    std::lock_guard lock(mutex_);
    if (!keyed_) return std::nullopt;
    const Clock::duration left = setup_.times.maxTransmit - (Clock::now() - keyedSince_);
    // Past the limit the difference is negative: 605 s into a 600 s limit gives zero, not -5 s.
    return std::max(left, Clock::duration::zero());
}

std::string RadioKeying::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}
