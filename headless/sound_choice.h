// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the sound layer for a front end: PulseAudio on named or default devices, or the
// built-in loopback cable, on request or (for the window only) when no sound server answers.
#pragma once

#include <memory>
#include <string>

#include "ports/sound.h"

enum class AudioKind { automatic, pulse, loopback };

struct SoundChoice {
    AudioKind kind = AudioKind::automatic;
    std::string inputDevice;   // PulseAudio source name; empty = the default source
    std::string outputDevice;  // PulseAudio sink name; empty = the default sink
    // pulse: the server is not asked at the start; its streams report when it is away.
    bool serverMayBeAway = false;
};

// The backend to use (which one in opened, when given). automatic falls back to the loopback
// cable when no sound server answers and says so in notice; pulse fails (nullptr, error set)
// when none answers, unless the server may be away.
std::unique_ptr<SoundBackend> openSoundBackend(const SoundChoice& choice, std::string& notice,
                                               std::string& error, AudioKind* opened = nullptr);
