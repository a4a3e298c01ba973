// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the opening of a recording on standard input. libsndfile's header parsers can go
// round for ever in a damaged header on a stream that has ended, where on a file they stop at
// its end, and the stop signals only raise a flag that nothing reads meanwhile. Once the stream
// has ended and the opening still goes on a while after, or a stop is asked for, the process
// ends with a message: nothing has been written by then.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class StreamOpenWatch {
  public:
    // Starts watching for the command named ("decode").
    explicit StreamOpenWatch(std::string command);
    // The opening is over.
    ~StreamOpenWatch();
    StreamOpenWatch(const StreamOpenWatch&) = delete;
    StreamOpenWatch& operator=(const StreamOpenWatch&) = delete;

  private:
    void watch();
    [[noreturn]] void endWith(const std::string& message, int status) const;

    std::string command_;
    // Standard error as it was: libsndfile's decoders are kept quiet by sending it elsewhere.
    int reports_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool over_ = false;
    std::thread thread_;
};
