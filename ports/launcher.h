// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program without a shell and without waiting for it.
#pragma once

#include <string>
#include <vector>

// Full path of the first of the names found on PATH, or empty.
std::string findProgram(const std::vector<std::string>& names);
// Starts argv[0] (a path) with the given arguments, detached; false when it cannot start.
bool startDetached(const std::vector<std::string>& argv);
