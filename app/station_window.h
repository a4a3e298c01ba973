// SPDX-License-Identifier: GPL-3.0-or-later
// The station window front end: the Qt window, the station and its sound backend, run until
// the window is closed. Returns the exit status.
#pragma once

#include <optional>

#include "app/remembered_choices.h"
#include "files/picture_fit.h"
#include "headless/sound_choice.h"

// The sound options given win over the devices remembered from the last run, and a fit given
// (how pictures of another shape become the picture sent) over the one remembered. openMonitor
// opens the Monitor at start whether or not it was open when the station last closed.
int runStationWindow(int argc, char** argv, const SoundChoice& choice,
                     const GivenSoundOptions& given, std::optional<PictureFit> fit,
                     bool openMonitor);
