// SPDX-License-Identifier: GPL-3.0-or-later
// The operating mode the operator chose last: Receive, Transmit or TX+RX. The mode buttons show
// it pressed and the rate menu checks the rate in use; the status line names a mode as it is
// chosen and says what a rate command reset.
#pragma once

#include <cstdint>
#include <string>

#include "ports/station_view.h"

struct Station;

// The mode and the rate in use, in the view.
void showStationMode(Station& station);

// "Mode: Receive", as the status line names a mode as it is chosen, before anything that
// follows from it (a device or a radio that fails) is reported.
std::string modeStatusText(StationMode mode);
// What the status line says after a rate command: the rate, that the trims went back to their
// start values and that the station receives again.
std::string rateResetText(int32_t rate);
