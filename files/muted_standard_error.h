// Keeps what a library prints on its own off the terminal: while an object lives, the
// process's standard error goes to a private file, whose text can be read back to be named
// in a message of our own. The MPEG decoder inside libsndfile prints notes on any file whose
// first bytes look like MPEG sound, libpng its errors. Meant for the command line's single
// thread: what another thread writes to standard error meanwhile is taken too.
#pragma once

#include <string>

class MutedStandardError {
  public:
    MutedStandardError();
    ~MutedStandardError();
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

    // What was written so far, its lines joined by "; ".
    std::string text() const;

  private:
    int saved_ = -1;
    int kept_ = -1;
};
