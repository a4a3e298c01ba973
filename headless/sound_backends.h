// SPDX-License-Identifier: GPL-3.0-or-later
// The sound backends a front end can choose, each named once: its name on the command line, in
// the settings file and the usage, how the Sound devices dialog and the status line name it,
// and how it opens. A new backend is one entry here (and its AudioKind).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "headless/sound_choice.h"

struct SoundBackendEntry {
    AudioKind kind;
    const char* name;
    // The Sound devices dialog's option.
    const char* label;
    // What it is, for the usage texts and the status line: "the built-in loopback cable".
    const char* description;
    // Its devices are the sound server's, listed in the dialog; else it has none to choose.
    bool listsDevices;
    // Opens it for the choice (its devices, whether the server may be away); nullptr with error
    // set when it cannot. Probing waits a short while only, as the automatic choice does.
    std::unique_ptr<SoundBackend> (*open)(const SoundChoice& choice, bool probing,
                                          std::string& error);
};

std::span<const SoundBackendEntry> soundBackends();
// nullptr for a name that is none of theirs.
const SoundBackendEntry* soundBackendNamed(const std::string& name);
// The entry of a backend's kind (not automatic).
const SoundBackendEntry& soundBackendOf(AudioKind kind);
// The names in order, joined by separator and the last two by last: "pulse or loopback".
std::string soundBackendNames(const std::string& separator, const std::string& last);
