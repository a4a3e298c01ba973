// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/tuning/level_hold.h"

#include <algorithm>
#include <cmath>

// Converts slice peaks to dB and feeds them to the meter's hold, whose timing rests on the seconds
// passed to take.
double peakDb(float peak) {
    if (peak <= 0) return kMeterFloorDb;
    return std::max(kMeterFloorDb, 20 * std::log10(static_cast<double>(peak)));
}

void LevelHold::take(const InputLevel& level, double seconds) {
    currentDb_ = peakDb(level.peak);
    heldFor_ += seconds;
    if (currentDb_ >= heldDb_) {
        heldDb_ = currentDb_;
        heldFor_ = 0;
    } else if (heldFor_ > kPeakHoldSeconds) {
        // With slices a fifteenth of a second apart this falls about 1.33 dB a slice, stopping at
        // the current level.
        heldDb_ = std::max(currentDb_, heldDb_ - kPeakFallDbPerSecond * seconds);
    }
    clipShownFor_ = level.clipped ? kClipHoldSeconds : std::max(0.0, clipShownFor_ - seconds);
}
