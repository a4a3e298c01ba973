// SPDX-License-Identifier: GPL-3.0-or-later
// What the input level meter holds between slices: the highest recent peak, kept for a while
// and then let fall, so that a short peak can be read; and the clipping mark, kept lit for a
// while after the last clipped slice. Levels are in dB against full scale. Pure signal code.
#pragma once

#include "rx/tuning/input_analysis.h"

inline constexpr double kPeakHoldSeconds = 1.5;
inline constexpr double kPeakFallDbPerSecond = 20;
inline constexpr double kClipHoldSeconds = 2;
// The quietest level the meter shows.
inline constexpr double kMeterFloorDb = -48;

// A peak as dB against full scale, kMeterFloorDb for silence.
double peakDb(float peak);

class LevelHold {
  public:
    // One slice's level, `seconds` after the one before.
    void take(const InputLevel& level, double seconds);

    double currentDb() const { return currentDb_; }
    double heldDb() const { return heldDb_; }
    bool clipShown() const { return clipShownFor_ > 0; }

  private:
    double currentDb_ = kMeterFloorDb;
    double heldDb_ = kMeterFloorDb;
    double heldFor_ = 0;
    double clipShownFor_ = 0;
};
