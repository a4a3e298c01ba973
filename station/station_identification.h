// SPDX-License-Identifier: GPL-3.0-or-later
// The station's identification: its one home is station.identification; the picture source is
// told of the callsign and caption it draws into every picture sent, and the view shows it.
// With Morse on, leaving transmit first keys the callsign after the last frame, in the buffers
// the output plays next, and returns to receive once all of it has been played, so the radio
// stays keyed through it (closing the window while transmitting identifies first as well);
// when a radio's maximum transmit time comes near, the station
// identifies and returns to receive by itself, within the time.
#pragma once

#include <cstdint>
#include <vector>

#include "station/station.h"

void setIdentification(Station& station, const Identification& identification);

// The operator leaves transmit for receive, or closes the window: true when the
// identification goes first.
bool identifyBeforeReceiving(Station& station);
bool identifyBeforeExit(Station& station);
// An identification under way is dropped: the operator transmits on.
void cancelIdentification(Station& station);
// For a played output buffer while identifying: target filled with the identification's next
// piece (silence after it); false when not identifying.
bool refillWithIdentification(Station& station, std::vector<uint8_t>& target);
// After each played output buffer: receives once the identification has been played, and
// begins it when the maximum transmit time is near.
void identifyAfterBufferPlayed(Station& station);
