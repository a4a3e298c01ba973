// The station's identification on the command line: --callsign CALL, and --cw-id to key it in
// Morse after the last frame, at --cw-wpm WPM and --cw-tone HZ.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "headless/headless_station.h"
#include "tx/morse_identification.h"

struct IdentificationSettings {
    std::string callsign;
    bool morseAfterLastFrame = false;
    MorseKeying morse;
};

std::vector<OptionSpec> identificationOptions();

// Fills settings from the options given; false with error set for a bad value, --cw-id without
// a callsign, or a callsign Morse cannot key.
bool readIdentification(const ParsedOptions& parsed, IdentificationSettings& settings,
                        std::string& error);

// For the headless transmitters: the identification keyed at run's rate after its last frame;
// false with error set as above, or for --cw-id on a run without a last frame (--loop, or no
// --frames for transceive).
bool readRunIdentification(const ParsedOptions& parsed, HeadlessRun& run, std::string& error);
