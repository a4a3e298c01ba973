// SPDX-License-Identifier: GPL-3.0-or-later
// The read-outs as the station writes them into its view: each one's text for the current
// state, the frame rate being the lock's measured one while it is locked.
#pragma once

#include <string>

#include "station/readout_format.h"
#include "station/station.h"

// The frame rate's read-out reads the lock.
void showReadout(Station& station, Readout readout);

// The frame rate the lock measures while it is on and locked (as the indicator reads it), else
// inputRate / frameLength.
std::string frameRateText(const Station& station, const LockIndicator& indicator);
