// SPDX-License-Identifier: GPL-3.0-or-later
// A station's identification keyed in Morse: a callsign becomes a tone switched on and off at
// PARIS timing (a dot is 1.2 s / words per minute; a dash three dots; one dot between the
// elements of a character, three between characters, seven between words), each element's
// edges shaped as a raised cosine so that keying does not click. Pure: no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMinMorseSpeed = 5;
inline constexpr int kMaxMorseSpeed = 60;
inline constexpr int kMinMorseTone = 300;
inline constexpr int kMaxMorseTone = 3000;

struct MorseKeying {
    int wordsPerMinute = 20;
    int toneHertz = 800;
    // The time each edge takes to rise or fall, centred on the element's edge so that a mark
    // measured at half its height lasts its whole number of dots.
    double edgeSeconds = 0.005;
};

// The elements of a character as dots and dashes (".-" for A); empty for one Morse has no
// code for. Letters of either case, digits and / ? . , - = + are keyed; a space is a word gap.
std::string_view morseCodeOf(char character);

// Empty when text can be keyed, else the message naming the first character that cannot.
std::string morseTextProblem(std::string_view text);

// Stereo frames (left, right, ...) at rate: the silence of a word gap, then text keyed as
// keying says at the subcarrier's amplitude in the left samples; right samples are silent.
// Characters without a code are left out.
std::vector<int16_t> morseIdentification(std::string_view text, const MorseKeying& keying,
                                         int32_t rate);
