// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the value read-outs: at most 15 significant digits, rounded to nearest,
// trailing zeros and a bare point dropped, "." as separator, "-" for negatives, no blanks
// and no exponent. And the values the frame-rate and slant read-outs show, and the text of the
// receiver lock's indicator.
#pragma once

#include <cstdint>
#include <string>

#include "ports/station_view.h"
#include "station/station_state.h"

std::string formatReadout(long double value);
// A value for a read-out as wide as five characters: rounded to three decimals (ties to even),
// then laid out as formatReadout does, so that 8000 / 5760 reads "1.389".
std::string fittedReadout(long double value);

// Frames per second: inputRate / frameLength.
long double frameRateReadout(const StationState& state);
// floor((863 - slant) / 3): 0 at the initial slant, positive for a smaller slant.
int64_t slantReadout(int32_t slant);

enum class Readout { frameRate, slant, brightness, contrast, ncoFrequency };

// The text a read-out shows for the current state (the frame rate as the manual chain reads it).
std::string readoutText(const StationState& state, Readout readout);

// "Searching", or "Locked" ("Holding" through a fade) with the clock offset, mistuning and
// signal-to-noise ratio in whole numbers, the offsets signed, and where the frame came from:
// "Locked  +12 ppm  -3 Hz  18 dB  framed" (from the signal's frame mark; "from start" from
// where the signal began; nothing before either), with "narrow band" in place of the mistuning
// where the signal came through one and the mistuning is not read.
std::string lockIndicatorText(const LockIndicator& indicator);
// What the indicator shows while the lock is off.
inline constexpr const char* kManualIndicatorText = "Manual";
// What it shows while the lock has no sound to follow.
inline constexpr const char* kNoSoundIndicatorText = "No sound";
