// Keeps what a library prints on its own off the terminal: while an object lives, the
// process's standard error goes nowhere. The MPEG decoder inside libsndfile, for one, prints
// notes on any file whose first bytes look like MPEG sound; the commands say what went wrong
// in their own words. Meant for the command line's single thread: what another thread
// writes to standard error meanwhile is lost too.
#pragma once

class MutedStandardError {
  public:
    MutedStandardError();
    ~MutedStandardError();
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

  private:
    int saved_ = -1;
};
