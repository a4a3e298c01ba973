// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the help and About boxes. The help is the manual page's own text for what the
// two share (manual_text.h): getting started, the lock, the station window, the Monitor, the
// radio and the command line, in that order.
#pragma once

#include <string>
#include <vector>

#include "ports/window.h"

// The desktop adds the program's name to a window's title ("Help — kora").
inline constexpr const char* kHelpCaption = "Help";
inline constexpr const char* kAboutCaption = "About kora";

// The help's sections, titled as the help shows them.
std::vector<HelpSection> helpSections();
// The sections of a manual text by their headings (a line of capitals and spaces), each with
// the text up to the next heading, empty lines around it left out.
std::vector<HelpSection> manualSections(const std::string& manual);
// The program and its version, what it is, its licence and the libraries it was built with.
std::string aboutText();
