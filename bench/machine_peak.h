// SPDX-License-Identifier: GPL-3.0-or-later
// What one core of this machine can do at most, measured where the benchmarks run, so that a
// figure taken on a shared, busy machine can be read as a fraction of what the same core gave
// in the same run; and pinning the benchmark to one core while it measures.
#pragma once

#include <sched.h>

// Multiply-adds (a multiply and an add, unfused, as the signal code does them) per second on
// the calling thread's core: many independent chains of 8-lane (AVX2) or 16-lane (AVX-512)
// vectors, enough to keep every multiply and add unit busy. 0 where the processor lacks them.
double avx2MultiplyAddPeak();
double avx512MultiplyAddPeak();

// While it lives, the calling thread runs on the core it was on when it was made.
class PinnedToOneCore {
  public:
    PinnedToOneCore();
    ~PinnedToOneCore();
    PinnedToOneCore(const PinnedToOneCore&) = delete;
    PinnedToOneCore& operator=(const PinnedToOneCore&) = delete;

  private:
    cpu_set_t before_;
    bool pinned_ = false;
};
