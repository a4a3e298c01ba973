// SPDX-License-Identifier: GPL-3.0-or-later
// The station's identification: its one home is station.identification; the picture source is
// told of the callsign and caption it draws into every picture sent, and the view shows it.
#pragma once

#include "station/station.h"

void setIdentification(Station& station, const Identification& identification);
