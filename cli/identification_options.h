// SPDX-License-Identifier: GPL-3.0-or-later
// The station's identification on the command line: --callsign CALL, and --cw-id to key it in
// Morse after the last frame, at --cw-wpm WPM and --cw-tone HZ; for the commands that draw it,
// the callsign and --caption TEXT in the picture, --caption-at top|bottom,
// --caption-size small|large.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "headless/headless_station.h"
#include "tx/caption.h"
#include "tx/morse_identification.h"

struct IdentificationSettings {
    std::string callsign;
    bool morseAfterLastFrame = false;
    MorseKeying morse;
    // Drawn when it has a callsign or a text.
    Caption caption;
};

std::vector<OptionSpec> identificationOptions();
std::vector<OptionSpec> captionOptions();

// Fills settings from the options given; false with error set for a bad value, --cw-id without
// a callsign, a callsign Morse cannot key, or a caption the font cannot draw.
bool readIdentification(const ParsedOptions& parsed, IdentificationSettings& settings,
                        std::string& error);

// For the headless transmitters: the callsign and caption drawn into every picture sent, and
// the identification keyed at run's rate after its last frame;
// false with error set as above, or for --cw-id on a run without a last frame (--loop, or no
// --frames for transceive).
bool readRunIdentification(const ParsedOptions& parsed, HeadlessRun& run, std::string& error);
