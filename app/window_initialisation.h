// The window initialisation, run at WM_INITDIALOG and again after a sample-rate change: the
// operating values, every slider's range, thumb and read-out, the low-pass options, the
// camera preview, both sound streams (output open and idle, input announced with
// MM_WIM_OPEN) and a fresh set of colour brushes.
#pragma once

#include "app/station.h"

void initialiseWindow(Station& station);

// Writes the current value of a read-out (frame rate, slant, brightness, contrast, NCO).
void showReadout(Station& station, int readoutId);
