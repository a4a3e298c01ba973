// SPDX-License-Identifier: GPL-3.0-or-later
// What the station sends: its one home is station.transmitPlan. The picture source is told of
// the fit and of the pictures to send in turn, each for its frames at the output rate (a time
// in seconds becomes whole frames, at least one), again when the rate changes; a queue it
// cannot send is said on the status line and the source's own pictures go on.
#pragma once

#include "station/station.h"

void setTransmitPlan(Station& station, const TransmitPlan& plan);
// The frames each picture of the plan is sent for at rate.
int64_t framesEachOf(const TransmitPlan& plan, int32_t rate);
