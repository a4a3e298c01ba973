// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/morse_identification.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "tx/subcarrier_sine.h"

namespace {

// Turns text into interleaved stereo samples of a keyed tone. marksOf lays the text out as
// intervals counted in whole dots, and morseIdentification scales these to seconds and writes the
// tone, with softened edges, into the first sample of each pair; the second stays zero. Characters
// without a code are skipped silently there, so a caller who wants them reported asks
// morseTextProblem beforehand.
constexpr double kPi = 3.14159265358979323846;
// The dots a PARIS word lasts, gaps included: 1.2 s / WPM a dot.
constexpr double kSecondsPerDotAtOneWpm = 1.2;
constexpr int kDashDots = 3;
constexpr int kCharacterGapDots = 3;
constexpr int kWordGapDots = 7;

struct Code {
    char character;
    std::string_view elements;
};

// Letters are listed as capitals only; morseCodeOf raises its argument before searching.
constexpr Code kCodes[] = {
    {'A', ".-"},     {'B', "-..."},  {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},   {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},  {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},  {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},  {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'0', "-----"}, {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."}, {'6', "-...."},  {'7', "--..."},  {'8', "---.."},
    {'9', "----."},  {'/', "-..-."}, {'?', "..--.."}, {'.', ".-.-.-"}, {',', "--..--"},
    {'-', "-....-"}, {'=', "-...-"}, {'+', ".-.-."},
};

// The marks of text, in dots from the start of the first: [start, end) each.
std::vector<std::pair<int, int>> marksOf(std::string_view text) {
    std::vector<std::pair<int, int>> marks;
    int at = 0;
    bool gapOwed = false;
    for (char character : text) {
        if (character == ' ') {
            // The position is already one dot past the last mark, and the next character adds two
            // more, so four here make seven: "E E" gives marks [0, 1) and [8, 9).
            if (gapOwed) at += kWordGapDots - kCharacterGapDots;
            // Cleared so that further spaces add nothing; leading spaces add nothing either.
            gapOwed = false;
            continue;
        }
        const std::string_view code = morseCodeOf(character);
        if (code.empty()) continue;
        // One dot of the gap was already counted after the previous element, so "EE" gives [0, 1)
        // and [4, 5), three dots apart.
        if (!marks.empty()) at += kCharacterGapDots - 1;
        for (char element : code) {
            const int length = element == '-' ? kDashDots : 1;
            marks.emplace_back(at, at + length);
            at += length + 1;
        }
        gapOwed = true;
    }
    return marks;
}

// 0 before the edge's ramp, 1 after it, a raised cosine within.
double rampAt(double secondsIntoRamp, double rampSeconds) {
    // These two tests also cover a ramp of zero length, which becomes a hard step without reaching
    // the division.
    if (secondsIntoRamp <= 0) return 0;
    if (secondsIntoRamp >= rampSeconds) return 1;
    return 0.5 - 0.5 * std::cos(kPi * secondsIntoRamp / rampSeconds);
}

}  // namespace

std::string_view morseCodeOf(char character) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (const Code& code : kCodes) {
        if (code.character == upper) return code.elements;
    }
    return {};
}

std::string morseTextProblem(std::string_view text) {
    // Holds for an empty text as well as for one of spaces only. An empty result means the text
    // can be keyed; otherwise the first offending character is named.
    if (text.find_first_not_of(' ') == std::string_view::npos) return "nothing to key";
    for (char character : text) {
        if (character != ' ' && morseCodeOf(character).empty()) {
            return std::string("\"") + character + "\" has no Morse code";
        }
    }
    return {};
}

std::vector<int16_t> morseIdentification(std::string_view text, const MorseKeying& keying,
                                         int32_t rate) {
    // At 20 words per minute a dot lasts 1.2 / 20 = 0.06 s. The speed must not be zero.
    const double dot = kSecondsPerDotAtOneWpm / keying.wordsPerMinute;
    const double edge = keying.edgeSeconds;
    const auto marks = marksOf(text);
    const int lastDot = marks.empty() ? 0 : marks.back().second;
    // The lead-in keeps the tone apart from what was sent before it; the half edge after the
    // last mark lets it fall to silence.
    const double start = kWordGapDots * dot;
    const double seconds = start + lastDot * dot + edge / 2;
    const auto frames = static_cast<size_t>(std::ceil(seconds * rate));
    // Zeros make the lead-in and the gaps silent, as only marks are written below.
    std::vector<int16_t> stereo(2 * frames, 0);
    const double step = 2 * kPi * keying.toneHertz / rate;
    for (const auto& [from, to] : marks) {
        // Each ramp is centred on the mark's nominal edge, where the envelope is one half, so
        // softening does not change the mark's length at half height.
        const double rise = start + from * dot - edge / 2;
        const double fall = start + to * dot + edge / 2;
        // An edge longer than twice the lead-in would make rise negative, which must not be
        // converted to an unsigned index.
        const auto first = static_cast<size_t>(std::max(0.0, std::floor(rise * rate)));
        const auto last = std::min(frames, static_cast<size_t>(std::ceil(fall * rate)));
        for (size_t n = first; n < last; ++n) {
            const double t = static_cast<double>(n) / rate;
            const double envelope = rampAt(t - rise, edge) * rampAt(fall - t, edge);
            // The phase counts from the start of the buffer, not of the mark, so all marks are cut
            // from one continuous tone.
            stereo[2 * n] = static_cast<int16_t>(std::lround(
                kSubcarrierAmplitude * envelope * std::sin(step * static_cast<double>(n))));
        }
    }
    return stereo;
}
