// The receive-picture settings that decode and receive take on the command line: the
// window-initialisation values, changed by --frame-length, --slant, --brightness,
// --contrast, --nco and --lowpass.
#pragma once

#include <string>
#include <vector>

#include "app/cli/options.h"
#include "app/station_state.h"

std::vector<OptionSpec> pictureSettingOptions();

// Sets the operating values at rate (as a window initialisation does) and applies the
// options over them. false with error set when an option is out of range.
bool readPictureSettings(const ParsedOptions& parsed, int32_t rate, StationState& state,
                         std::string& error);

// --rate: 8000 or 11025.
bool readRate(const ParsedOptions& parsed, int32_t& rate, std::string& error);
