// SPDX-License-Identifier: GPL-3.0-or-later
// The station's identification: its callsign, a caption drawn with it into every picture sent
// (at the top or the bottom, in small or large letters), and whether the callsign is keyed in
// Morse after the last frame of a transmission, how fast and at what tone.
#pragma once

#include <string>

struct Identification {
    std::string callsign;
    std::string caption;
    bool captionAtTop = false;
    bool largeCaption = false;
    bool morse = false;
    int morseWordsPerMinute = 20;
    int morseToneHertz = 800;
    bool operator==(const Identification&) const = default;
};
