// SPDX-License-Identifier: GPL-3.0-or-later
// How the receive commands run the receiver: locked to the line sync (the default, --lock
// auto) or through the manual chain of the window's sliders (--lock off), with the lock's own
// choices of --roll and --average. Options that only one mode uses are refused in the other,
// so that a setting never silently does nothing.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "headless/receive_run.h"

// --lock auto|off, --roll LINES, --average N.
std::vector<OptionSpec> lockOptions();

// Reads --lock, --roll and --average; refuses the manual chain's --frame-length, --slant,
// --offset and --nco with the lock, and --roll and --average without it. Leaves the low-pass
// alone.
bool readLockChoice(const ParsedOptions& parsed, LockChoice& choice, std::string& error);
