// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/frame_writing_thread.h"

#include <algorithm>
#include <utility>

#include "files/batch_work.h"
#include "rx/rx_picture.h"

namespace {

constexpr size_t kPictureBytes = static_cast<size_t>(kRxShownRows) * kRxRowBytes;
// The writer is woken for this many pictures at once, not for each: each wake costs a switch
// of threads, and where every processor is busy the writer takes the caller's for a while.
constexpr size_t kWakeFor = FrameWritingThread::kMostWaiting / 2;

}  // namespace

FrameWritingThread::FrameWritingThread(PictureSeries series)
    : writer_(std::move(series)), thread_([this] { run(); }) {}

FrameWritingThread::~FrameWritingThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool FrameWritingThread::write(const uint8_t* rows) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || waiting_.size() < kMostWaiting; });
    if (failed_) return false;
    std::vector<uint8_t> picture;
    if (!spare_.empty()) {
        picture = std::move(spare_.back());
        spare_.pop_back();
    }
    picture.assign(rows, rows + kPictureBytes);
    waiting_.push_back(std::move(picture));
    ++given_;
    const bool wake = !writing_ && waiting_.size() == kWakeFor;
    lock.unlock();
    if (wake) changed_.notify_all();
    return true;
}

bool FrameWritingThread::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

int FrameWritingThread::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

bool FrameWritingThread::finish(std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    flushing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return failed_ || (waiting_.empty() && !writing_); });
    if (failed_) error = error_;
    return !failed_;
}

void FrameWritingThread::run() {
    markAsBatchWork();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!failed_) {
        changed_.wait(lock, [this] {
            return ending_ || waiting_.size() >= kWakeFor || (flushing_ && !waiting_.empty());
        });
        if (waiting_.empty()) return;
        // Once awake, the writer writes all that waits.
        while (!waiting_.empty() && !failed_) {
            std::vector<uint8_t> picture = std::move(waiting_.front());
            waiting_.pop_front();
            writing_ = true;
            lock.unlock();
            std::string error;
            const bool done = writer_.write(picture.data(), error);
            lock.lock();
            writing_ = false;
            spare_.push_back(std::move(picture));
            if (done) {
                ++written_;
            } else {
                failed_ = true;
                error_ = error;
                waiting_.clear();
            }
            if (waiting_.size() == kMostWaiting - 1) changed_.notify_all();
        }
        // For finish(), and for a caller waiting for room after a failure.
        changed_.notify_all();
    }
}
