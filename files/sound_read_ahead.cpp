// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/sound_read_ahead.h"

#include <algorithm>
#include <utility>

namespace {

// Pieces read ahead at most: a few frames, small beside the program itself. The reader is
// woken again once half of them are taken, not for each: waking a thread costs more than
// reading a piece.
constexpr size_t kMostReady = 8;
constexpr size_t kRefillAt = kMostReady / 2;

}  // namespace

SoundReadAhead::SoundReadAhead(SoundFileReader& reader, int64_t pieceSamples)
    : reader_(reader), pieceSamples_(pieceSamples) {
    if (reader_.readableOnAnyThread()) thread_ = std::thread([this] { run(); });
}

SoundReadAhead::~SoundReadAhead() {
    if (!thread_.joinable()) return;
    {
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
    if (ready_.empty()) return 0;
    Piece piece = std::move(ready_.front());
    ready_.pop_front();
    const bool refill = ready_.size() == kRefillAt;
    lock.unlock();
    if (refill) changed_.notify_all();
    if (piece.got < 0) {
        error = piece.error;
        return -1;
    }
    std::copy_n(piece.samples.begin(), piece.got, out);
    return piece.got;
}

void SoundReadAhead::run() {
    for (;;) {
        Piece piece;
        piece.samples.resize(static_cast<size_t>(pieceSamples_));
        piece.got = reader_.readSamples(piece.samples.data(), pieceSamples_, piece.error);
        const bool last = piece.got < pieceSamples_;
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.push_back(std::move(piece));
        over_ = last;
        if (last || ready_.size() == 1) changed_.notify_all();
        if (last) return;
        if (ready_.size() == kMostReady)
            changed_.wait(lock, [this] { return ending_ || ready_.size() <= kRefillAt; });
        if (ending_) return;
    }
}
