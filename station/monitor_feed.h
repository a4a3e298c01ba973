// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the Monitor in step with the station: what the RX screen shows, each whole received
// picture, each picture sent, the lock's state, and the tuning analysis of the input as it
// arrives, while the Monitor shows it. Each does nothing for a station without a Monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ports/station_view.h"
#include "rx/tuning/input_analysis.h"
#include "rx/tuning/level_hold.h"

struct Station;

struct MonitorFeed {
    // Made for the input rate at the first buffer analysed.
    std::unique_ptr<InputAnalyser> analyser;
    // The meter's held peak and clipping mark, slice by slice.
    LevelHold levelHold;
};

void feedMonitorRxRows(Station& station, const uint8_t* bottomUpRows);
void feedMonitorPicture(Station& station, const uint8_t* bottomUpRows);
void feedMonitorTxPicture(Station& station);
// The lock line: manual, or the lock searching or locked as the indicator reads it.
void feedMonitorLock(Station& station, const LockIndicator& indicator);
// Opens or closes the Monitor, and with it the feed of the tuning analysis.
void setMonitorOpen(Station& station, bool open);
// count recorded samples of the input, the next after those fed before; analysed only while
// the Monitor is open.
void feedMonitorInput(Station& station, const uint8_t* samples, size_t count);
