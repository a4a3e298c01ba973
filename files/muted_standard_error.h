// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps what a library prints on its own off the terminal: standard error is sent to a private
// file, whose text can be read back to be named in a message of our own. The MPEG decoder
// inside libsndfile prints notes on any file whose first bytes look like MPEG sound, libpng its
// errors. Meant for the command line's single thread: what another thread writes to standard
// error meanwhile is taken too.
#pragma once

#include <cstdint>
#include <string>

// The private file, made once, and standard error as it was then. Standard error can be sent
// to the file again and again, for as long as a Muting made from it lives, at the cost of two
// descriptor copies each time: for the many reads of one recording.
class StandardErrorSink {
  public:
    StandardErrorSink();
    ~StandardErrorSink();
    StandardErrorSink(const StandardErrorSink&) = delete;
    StandardErrorSink& operator=(const StandardErrorSink&) = delete;

    class Muting {
      public:
        explicit Muting(const StandardErrorSink& sink);
        ~Muting();
        Muting(const Muting&) = delete;
        Muting& operator=(const Muting&) = delete;

      private:
        const StandardErrorSink& sink_;
    };

    // What was written to the file so far, its lines joined by "; ".
    std::string text() const { return textFrom(0); }
    // How much has been written to the file so far, and what was written after the first
    // `from` bytes of it, its lines joined by "; ": what one call of a library printed.
    int64_t written() const;
    std::string textFrom(int64_t from) const;

  private:
    int saved_ = -1;
    int kept_ = -1;
};

// Standard error sent to a file of its own for as long as the object lives.
class MutedStandardError {
  public:
    MutedStandardError() = default;
    std::string text() const { return sink_.text(); }

  private:
    StandardErrorSink sink_;
    StandardErrorSink::Muting muting_{sink_};
};
