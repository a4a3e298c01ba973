// SPDX-License-Identifier: GPL-3.0-or-later
// The station's commands, given by the window's widgets and by the headless front end as
// StationCommand values, one at a time on the station's thread. Every command, like every
// event, first caps the frame length and brings the sound buffers and formats up to date.
#pragma once

#include <cstdint>

#include "ports/station_command.h"
#include "ports/window_actions.h"
#include "station/station.h"

// What every station event and command runs first.
void prepareForEvent(Station& station);

// The window is up: the operating values, controls, camera preview and sound streams; the
// station receives.
void startStation(Station& station);
// As startStation, for the station window: the status line names the mode first, so that what
// the start reports (no camera, a device that cannot be opened) and the notices the window adds
// after it read as the later news.
void startStationNamingMode(Station& station);
// The window is going: both streams closed and the event loop ended.
void stopStation(Station& station);

// Transmit: the input closed, the output opened and playing (two silent buffers first).
void transmit(Station& station);
// Receive: the input opened (it starts recording once it announces itself), the output closed.
void receive(Station& station);
// TX+RX: the output opened and playing, the input left as it is.
void transmitAndReceive(Station& station);
// Back to receive once the radio has stopped a transmission: as Receive, except that an input
// still wanted (TX+RX) goes on as it is, so the picture coming in and the lock are kept.
void returnToReceive(Station& station);
// Both streams closed, the state reset for the rate and the window initialised again.
void changeSampleRate(Station& station, int32_t rate);

// What the operator asked for. The mode buttons name the mode on the status line first, a
// rate change says what was reset after it. A scroll steps or sets the bar's setting (kept
// within what the buffers allow), moves that bar's thumb and rewrites the read-outs.
void runStationCommand(Station& station, const StationCommand& command);

// The window's actions bound to these commands.
WindowActions stationWindowActions(Station& station);
