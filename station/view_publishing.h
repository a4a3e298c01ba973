// SPDX-License-Identifier: GPL-3.0-or-later
// The station's view handed to its window once a command or event is through, and only when
// it differs from what the window was last given; nothing before the station has started.
#pragma once

#include "station/station.h"

void publishView(Station& station);
