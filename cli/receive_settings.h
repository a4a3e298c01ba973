// SPDX-License-Identifier: GPL-3.0-or-later
// The receive settings that decode, receive and transceive take on the command line: the
// receiver lock and its choices (--lock, --roll, --average), or with --lock off the manual
// chain's window-initialisation values changed by --frame-length, --slant, --nco and
// --offset; --brightness, --contrast and --lowpass serve both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/lock_choice.h"
#include "cli/options.h"
#include "headless/receive_run.h"

std::vector<OptionSpec> receiveSettingOptions();

// Sets the operating values at rate (as a window initialisation does) and applies the
// options over them. false with error set when an option is out of range or belongs to the
// other mode of the receiver.
bool readReceiveSettings(const ParsedOptions& parsed, int32_t rate, ReceiveSettings& settings,
                         std::string& error);

// --rate: 8000 or 11025.
bool readRate(const ParsedOptions& parsed, int32_t& rate, std::string& error);
