// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/sound_read_ahead.h"

#include <algorithm>
#include <utility>

#include "files/batch_work.h"

namespace {

// The reader is woken again once half of the pieces are taken, not for each: each wake costs a
// switch of threads, and where every processor is busy the reader takes the caller's for a
// while.
constexpr size_t kRefillAt = SoundReadAhead::kMostReady / 2;

}  // namespace

SoundReadAhead::SoundReadAhead(SoundFileReader& reader, int64_t pieceSamples)
    : reader_(reader), pieceSamples_(pieceSamples) {
    // With no thread started, thread_ stays unjoinable, and next() and the destructor take that as
    // the sign that reads happen directly in the caller.
    if (reader_.readableOnAnyThread()) thread_ = std::thread([this] { run(); });
}

SoundReadAhead::~SoundReadAhead() {
    if (!thread_.joinable()) return;
    {
        // Set under the lock, or the thread could test ending_, miss the wake and sleep on,
        // leaving join() stuck.
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int64_t SoundReadAhead::next(uint8_t* out, std::string& error) {
    if (!thread_.joinable()) return reader_.readSamples(out, pieceSamples_, error);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || over_; });
    // Nothing ready here means over_ is set, so calls after the last piece, even a failed one,
    // return 0.
    if (ready_.empty()) return 0;
    Piece& piece = ready_.front();
    const int64_t got = piece.got;
    if (got < 0) error = piece.error;
    std::copy_n(piece.samples.begin(), std::max<int64_t>(got, 0), out);
    spare_.push_back(std::move(piece.samples));
    ready_.pop_front();
    // Equality wakes the thread once on the way down from a full queue, the only state it sleeps
    // in.
    const bool refill = ready_.size() == kRefillAt;
    lock.unlock();
    if (refill) changed_.notify_all();
    return got;
}

void SoundReadAhead::run() {
    markAsBatchWork();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Piece piece;
        if (!spare_.empty()) {
            piece.samples = std::move(spare_.back());
            spare_.pop_back();
        }
        // Reading unlocked lets next() take ready pieces meanwhile.
        lock.unlock();
        piece.samples.resize(static_cast<size_t>(pieceSamples_));
        piece.got = reader_.readSamples(piece.samples.data(), pieceSamples_, piece.error);
        // A short piece ends the run, and so does an error: with pieces of 4096, both 1000 and -1
        // are last.
        const bool last = piece.got < pieceSamples_;
        lock.lock();
        ready_.push_back(std::move(piece));
        over_ = last;
        // The caller waits only on an empty queue, so later pieces need no wake.
        if (last || ready_.size() == 1) changed_.notify_all();
        if (last) return;
        if (ready_.size() == kMostReady)
            changed_.wait(lock, [this] { return ending_ || ready_.size() <= kRefillAt; });
        if (ending_) return;
    }
}
