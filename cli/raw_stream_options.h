// SPDX-License-Identifier: GPL-3.0-or-later
// How decode is told about a recording without a header: --raw-rate R (which makes the input
// raw), --raw-format (s16le by default) and --channels (1 by default).
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "files/sound_file.h"

std::vector<OptionSpec> rawStreamOptions();

// Sets choice.raw when --raw-rate is given; false with error set for a bad value, or for
// --raw-format or --channels without --raw-rate.
bool readRecordingChoice(const ParsedOptions& parsed, RecordingChoice& choice, std::string& error);
