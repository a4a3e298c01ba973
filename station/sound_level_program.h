// Starting the desktop's sound-level program (menu "Adjust input" and the "Adjust output"
// button): the first of kSoundLevelPrograms found on PATH, without a shell and without
// waiting for it. The status line says when none is installed or it cannot be started.
#pragma once

#include "station/station.h"

inline constexpr const char* kSoundLevelPrograms[] = {"pavucontrol", "pwvucontrol"};

void startSoundLevelProgram(Station& station);
