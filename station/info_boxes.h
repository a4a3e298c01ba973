// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the help and About message boxes.
#pragma once

#include <string>

inline constexpr const char* kHelpCaption = "HELP notes";
inline constexpr const char* kAboutCaption = "KORA Sender/Viewer";

// Nine numbered notes, each followed by CR LF, and a closing blank.
std::string helpText();
// The description, an empty line and the credits line with the version.
std::string aboutText();
