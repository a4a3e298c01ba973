// SPDX-License-Identifier: GPL-3.0-or-later
// A tone decoder of the tests' own for Morse: the tone's envelope (the signal mixed down at
// the tone and averaged over 5 ms), its marks and spaces measured in dots, and a Morse table.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace morse_listener {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr int kAmplitude = 8000;

inline const std::map<std::string, char> kMorseTable = {
    {".-", 'A'},    {"-...", 'B'},  {"-.-.", 'C'},  {"-..", 'D'},   {".", 'E'},     {"..-.", 'F'},
    {"--.", 'G'},   {"....", 'H'},  {"..", 'I'},    {".---", 'J'},  {"-.-", 'K'},   {".-..", 'L'},
    {"--", 'M'},    {"-.", 'N'},    {"---", 'O'},   {".--.", 'P'},  {"--.-", 'Q'},  {".-.", 'R'},
    {"...", 'S'},   {"-", 'T'},     {"..-", 'U'},   {"...-", 'V'},  {".--", 'W'},   {"-..-", 'X'},
    {"-.--", 'Y'},  {"--..", 'Z'},  {"-----", '0'}, {".----", '1'}, {"..---", '2'}, {"...--", '3'},
    {"....-", '4'}, {".....", '5'}, {"-....", '6'}, {"--...", '7'}, {"---..", '8'}, {"----.", '9'},
    {"-..-.", '/'},
};

// What the decoder heard: the text, and the marks and spaces it was read from, in seconds.
struct Heard {
    std::string text;
    std::vector<double> marks;
    std::vector<double> spaces;  // between marks
};

// Keyed where the envelope passes half of what a tone of amplitude gives; the shortest mark
// is taken for a dot.
inline Heard decodeMorse(const std::vector<short>& samples, int rate, double tone,
                         double amplitude = kAmplitude) {
    const int window = rate / 200;
    std::vector<double> in(samples.size()), quad(samples.size());
    for (size_t n = 0; n < samples.size(); ++n) {
        in[n] = samples[n] * std::cos(2 * kPi * tone * n / rate);
        quad[n] = samples[n] * std::sin(2 * kPi * tone * n / rate);
    }
    std::vector<double> envelope(samples.size(), 0);
    double sumIn = 0, sumQuad = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        sumIn += in[n];
        sumQuad += quad[n];
        if (n >= static_cast<size_t>(window)) {
            sumIn -= in[n - window];
            sumQuad -= quad[n - window];
        }
        envelope[n] = std::hypot(sumIn, sumQuad);
    }
    const double threshold = amplitude / 2 * window / 2;
    // Runs of keyed and unkeyed samples, delayed alike by the window, so lengths stand.
    std::vector<std::pair<bool, double>> runs;
    for (size_t n = 0; n < envelope.size();) {
        const bool keyed = envelope[n] > threshold;
        size_t end = n;
        while (end < envelope.size() && (envelope[end] > threshold) == keyed) ++end;
        runs.emplace_back(keyed, static_cast<double>(end - n) / rate);
        n = end;
    }
    Heard heard;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].first) heard.marks.push_back(runs[i].second);
        if (!runs[i].first && i > 0 && i + 1 < runs.size()) heard.spaces.push_back(runs[i].second);
    }
    if (heard.marks.empty()) return heard;
    const double dot = *std::min_element(heard.marks.begin(), heard.marks.end());
    std::string elements;
    for (size_t i = 0; i < heard.marks.size(); ++i) {
        elements += heard.marks[i] < 2 * dot ? '.' : '-';
        const bool last = i + 1 == heard.marks.size();
        if (last || heard.spaces[i] > 2 * dot) {
            const auto found = kMorseTable.find(elements);
            heard.text += found == kMorseTable.end() ? '#' : found->second;
            elements.clear();
        }
        if (!last && heard.spaces[i] > 5 * dot) heard.text += ' ';
    }
    return heard;
}

}  // namespace morse_listener
