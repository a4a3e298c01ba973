// SPDX-License-Identifier: GPL-3.0-or-later
// Options shared by the headless commands: the sound layer and its devices, and the count of
// frames.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "headless/sound_choice.h"

// --audio pulse|loopback; absent gives fallback.
bool readAudioChoice(const ParsedOptions& parsed, AudioKind fallback, SoundChoice& choice,
                     std::string& error);

// --keep-going, the flag of the headless commands that reopen lost sound instead of ending.
OptionSpec keepGoingOption();

// --quiet: no progress line on the terminal while a long command runs.
OptionSpec quietOption();

// --frames N, 1 or more; leaves frames alone when absent.
bool readFrameCount(const ParsedOptions& parsed, int64_t& frames, std::string& error);
