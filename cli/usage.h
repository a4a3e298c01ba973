// SPDX-License-Identifier: GPL-3.0-or-later
// A command's help as printed: its text (usage_texts.h) with the sound backends filled in
// from their list, so that a new backend reaches every help text with no edit there.
//   {audio}         the names for the usage line: "pulse|loopback"
//   {audio-help}    the --audio option of kora receive: each backend named and described,
//                   wrapped to 80 columns under the option's description
//   {audio-brief}   the names only: "pulse (default) or loopback"
#pragma once

#include <string>

std::string usageText(const char* text);
