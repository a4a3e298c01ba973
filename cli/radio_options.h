// SPDX-License-Identifier: GPL-3.0-or-later
// The options that key the radio around a transmission: --ptt METHOD, --ptt-lead MS,
// --ptt-tail MS, --ptt-invert and --max-transmit SECONDS.
#pragma once

#include <string>
#include <vector>

#include "adapters/ptt/ptt_choice.h"
#include "cli/options.h"

std::vector<OptionSpec> radioOptions();

// false with error set for a bad method or time, or --ptt-invert with a method that has no
// line to invert.
bool readRadioOptions(const ParsedOptions& parsed, PttChoice& ptt, KeyingTimes& keying,
                      std::string& error);
