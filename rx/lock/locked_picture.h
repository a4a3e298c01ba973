// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's picture: 60 lines of 96 grey pixels, each line shown on its two rows of
// the same 96 x 120 picture the station always paints (bottom row first, blue, green, red per
// pixel), optionally the mean of that line over the last frames. Lines are placed by their
// number on the screen, 0 at the bottom; rolling moves every line up or down at once.
#pragma once

#include <cstdint>
#include <vector>

#include "rx/lock/sync_search.h"

inline constexpr int kLockedRowBytes = 3 * kLineSamples;

class LockedPicture {
  public:
    LockedPicture();

    // Frames a line is averaged over, 1 for none; changing it starts the averages over.
    void setAveraging(int frames);
    // Shows grey levels (any real value; clamped to 0..255) as screen line `line` (0..59).
    void setLine(int line, const float* grey);
    // Moves every line `lines` lines up the screen (down for negative counts), wrapping round.
    void roll(int lines);

    // 120 rows of 288 bytes, bottom row first.
    const uint8_t* rows() const { return rows_.data(); }

  private:
    int averaging_ = 1;
    // For each line, the last `averaging_` grey lines, oldest overwritten first.
    std::vector<float> history_;
    std::vector<int> written_;
    float mean_[kLineSamples] = {};
    std::vector<uint8_t> rows_;
};
