// The window initialisation, run when the station starts and again after a sample-rate change: the
// operating values, every slider's range, thumb and read-out, the lock's controls and the
// low-pass options for the mode in use, the camera preview, both sound streams (output open and
// idle, input announced with SoundOpened) and a fresh set of colour brushes.
#pragma once

#include "station/station.h"

void initialiseWindow(Station& station);

// Writes the current value of a read-out (frame rate, slant, brightness, contrast, NCO); the
// frame rate is the lock's measured one while it is locked.
void showReadout(Station& station, int readoutId);
