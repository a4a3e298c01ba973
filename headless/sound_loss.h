// SPDX-License-Identifier: GPL-3.0-or-later
// What the headless station says when a stream it needs could not be opened or went away and
// it stops: a device named on the command line that the sound server does not have is called
// no such device, with `kora devices` named for the ones it has, or gone when a stream had
// opened on it.
#pragma once

#include <string>

#include "headless/sound_choice.h"
#include "ports/sound.h"

// opened: a stream had opened in that direction before it failed.
std::string soundLossMessage(const SoundChoice& choice, SoundDirection direction, bool opened);
