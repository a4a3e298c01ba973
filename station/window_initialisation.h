// SPDX-License-Identifier: GPL-3.0-or-later
// The window initialisation, run when the station starts and again after a sample-rate change: the
// operating values, every setting's bar (range and thumb) and read-out, the lock's controls and
// the low-pass option for the mode in use, the camera preview and both sound streams (output
// open and idle, input announced with SoundOpened).
#pragma once

#include "station/station.h"

void initialiseWindow(Station& station);
