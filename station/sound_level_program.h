// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the desktop's sound-level program: "Adjust input" opens it on the recording devices,
// the "Adjust output" button on the playback devices, where the program can be told which page
// to show. The first program of kSoundLevelPrograms found on PATH is started, without a shell
// and without waiting for it; the status line says when none is installed or it cannot start.
#pragma once

#include "station/station.h"

enum class SoundLevels { input, output };

struct SoundLevelProgram {
    const char* name;
    // The arguments that open it on the input and on the output devices.
    const char* inputPage;
    const char* outputPage;
};

// The graphical mixers of Debian and its derivatives, the most common first.
inline constexpr SoundLevelProgram kSoundLevelPrograms[] = {
    {"pavucontrol", "--tab=4", "--tab=3"},
    {"pavucontrol-qt", "--tab=4", "--tab=3"},
    {"mate-volume-control", "--page=input", "--page=output"},
    {"kmix", nullptr, nullptr},
};

void startSoundLevelProgram(Station& station, SoundLevels levels);
