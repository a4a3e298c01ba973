// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/headless_options.h"

#include "headless/sound_backends.h"

// Reads the options that headless commands share into the caller's variables. The sound layer
// starts at the fallback and is replaced only by a known --audio name; device names are passed on
// as typed, without checking that such a device exists.
bool readAudioChoice(const ParsedOptions& parsed, AudioKind fallback, SoundChoice& choice,
                     std::string& error) {
    choice.kind = fallback;
    if (auto audio = parsed.values.find("--audio"); audio != parsed.values.end()) {
        const SoundBackendEntry* backend = soundBackendNamed(audio->second);
        if (!backend) {
            // The accepted names come from the backend lookup's side, so this message needs no
            // list of its own.
            error = "--audio must be " + soundBackendNames(", ", " or ") + " (got \"" +
                    audio->second + "\")";
            return false;
        }
        choice.kind = backend->kind;
    }
    if (auto device = parsed.values.find("--input-device"); device != parsed.values.end()) {
        choice.inputDevice = device->second;
    }
    if (auto device = parsed.values.find("--output-device"); device != parsed.values.end()) {
        choice.outputDevice = device->second;
    }
    return true;
}

OptionSpec keepGoingOption() {
    return {"--keep-going", false};
}

OptionSpec quietOption() {
    return {"--quiet", false};
}

bool readFrameCount(const ParsedOptions& parsed, int64_t& frames, std::string& error) {
    // Zero is refused here, which leaves a count of zero free to mean a run without a last frame.
    return readInteger(parsed, "--frames", 1, 100000000, frames, error);
}
