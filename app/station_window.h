// The station window front end: the Qt window, the station and its sound backend, run until
// the window is closed. Returns the exit status.
#pragma once

#include "headless/sound_choice.h"

int runStationWindow(int argc, char** argv, const SoundChoice& choice);
