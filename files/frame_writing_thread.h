// SPDX-License-Identifier: GPL-3.0-or-later
// A series of frame pictures written on a thread of its own, so that encoding and writing the
// files overlaps receiving the next frames. The pictures are written in the order given, each
// whole or not at all as FrameFileWriter writes them; after a picture that could not be
// written none of those given later is. At most kMostWaiting pictures wait: giving one more
// waits for room. The writer is woken for half as many at once, not for each, and never
// preempts the caller (it is batch work).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/frame_files.h"

class FrameWritingThread {
  public:
    // Enough to ride out a slow file system for a moment, small beside the program itself.
    static constexpr size_t kMostWaiting = 64;

    explicit FrameWritingThread(PictureSeries series);
    // Writes what is still waiting first.
    ~FrameWritingThread();
    FrameWritingThread(const FrameWritingThread&) = delete;
    FrameWritingThread& operator=(const FrameWritingThread&) = delete;

    // Gives a copy of 120 rows of 288 bytes, bottom row first, to be written next; false once a
    // picture could not be written (finish() says why), when the copy is not taken.
    bool write(const uint8_t* rows);
    // Whether a picture could not be written.
    bool failed() const;
    // Waits until every picture given is written; false with error at the first that was not.
    bool finish(std::string& error);
    // The pictures given so far, and those written (all of them that could be, after finish()).
    int given() const { return given_; }
    int written() const;

  private:
    void run();

    FrameFileWriter writer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> waiting_;
    // Picture buffers written, kept for the next pictures given.
    std::vector<std::vector<uint8_t>> spare_;
    bool writing_ = false;
    // finish() waits: what is waiting is written however few.
    bool flushing_ = false;
    bool ending_ = false;
    bool failed_ = false;
    std::string error_;
    int written_ = 0;
    int given_ = 0;
    std::thread thread_;
};
