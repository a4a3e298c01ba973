// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver lock's side of the view: the lock on or off, Average, the lock indicator and its
// figures. The low-pass option checked is the filter of the mode in use, the lock's or the
// manual chain's (state.lowPassCutoff).
#pragma once

#include <string>

#include "station/station.h"

// Brings the switches, the low-pass option and the read-outs in line with station.lock; run at
// every window initialisation and at each change of mode.
void showLockMode(Station& station);

// The Lock switch: the lock on (starting over) or off, and the controls shown for the mode.
void toggleLock(Station& station);
// Average: four frames averaged, or one.
void toggleAveraging(Station& station);
// The locked picture moved lines up (+) or down (-), shown at once.
void rollPicture(Station& station, int lines);

// A low-pass option chosen: 800, 1200 or 1500 set the manual chain's filter and, in lock mode,
// hold the lock's; kAutomaticLowPass (Auto) lets the lock choose, in lock mode only. The option
// checks itself.
void chooseLowPass(Station& station, int32_t cutoff);

// The lock is on and the input it follows is wanted but not open (lost, or waiting to be opened
// again): its last figures are of sound that has stopped, and the indicator says so instead.
bool lockHearsNoSound(const Station& station);

// The lock's figures, the indicator's text, the frame-rate read-out and the Monitor's lock line,
// for the lock on or off, from one reading of the lock.
void showLockReadouts(Station& station);
// The lock's state and figures as the input goes through it: the lock's figures, the
// indicator's text and the frame-rate read-out.
void showLockFigures(Station& station);
