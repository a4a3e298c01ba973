// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/lock_choice.h"

namespace {

// Settings of the manual chain: the lock frames, straightens and tunes the picture itself.
const char* const kManualOnly[] = {"--frame-length", "--slant", "--offset", "--nco"};
// Refused with --lock off, as the list above is refused with the lock on.
const char* const kLockOnly[] = {"--roll", "--average"};

}  // namespace

std::vector<OptionSpec> lockOptions() {
    return {{"--lock"}, {"--roll"}, {"--average"}};
}

// Starts from a fresh LockChoice, so nothing the caller had in it survives. --lock is read first
// because it decides which list is refused, and an option is refused for being present, even if
// its value equals the default.
bool readLockChoice(const ParsedOptions& parsed, LockChoice& choice, std::string& error) {
    choice = LockChoice{};
    if (auto lock = parsed.values.find("--lock"); lock != parsed.values.end()) {
        if (lock->second == "off") {
            choice.enabled = false;
        } else if (lock->second != "auto") {
            error = "--lock must be auto or off (got \"" + lock->second + "\")";
            return false;
        }
    }
    if (choice.enabled) {
        for (const char* name : kManualOnly) {
            if (parsed.has(name)) {
                error = std::string(name) +
                        " sets the manual receiver, not the lock; add --lock off to use it";
                return false;
            }
        }
    } else {
        for (const char* name : kLockOnly) {
            if (parsed.has(name)) {
                error = std::string(name) + " needs the lock; leave out --lock off";
                return false;
            }
        }
    }
    int64_t roll = 0;
    int64_t average = choice.settings.averageFrames;
    if (!readInteger(parsed, "--roll", INT64_MIN, INT64_MAX, roll, error) ||
        !readInteger(parsed, "--average", 1, 64, average, error)) {
        return false;
    }
    // Wraps any roll into 0..kFrameLines-1. The remainder keeps the sign of a negative roll, so -1
    // becomes kFrameLines - 1, while a roll of kFrameLines becomes 0. Reducing before adding keeps
    // the extremes of int64_t from overflowing.
    choice.roll = static_cast<int32_t>((roll % kFrameLines + kFrameLines) % kFrameLines);
    choice.settings.averageFrames = static_cast<int32_t>(average);
    return true;
}
