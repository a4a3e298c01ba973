// SPDX-License-Identifier: GPL-3.0-or-later
// A picture to transmit in tests: smooth shading with a bright block off centre, so that
// only one alignment of a received copy matches it.
#pragma once

#include <cmath>
#include <fstream>
#include <string>

inline int testPictureLevel(int x, int y) {
    const int v = static_cast<int>(128 + 90 * std::sin(x / 11.0) * std::cos(y / 17.0));
    return x > 20 && x < 50 && y > 30 && y < 70 ? 240 - v / 4 : v;
}

// The picture as a 93 x 120 PPM file.
inline void writeTestPicture(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6 93 120 255\n";
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 93; ++x) {
            const char grey = static_cast<char>(testPictureLevel(x, y));
            file << grey << grey << grey;
        }
    }
}
