// SPDX-License-Identifier: GPL-3.0-or-later
// The caption's font: capitals, digits and common signs drawn on a grid of 5 x 7 pixels, bold
// enough strokes for a picture whose lines each carry two rows. Pure: no I/O.
#pragma once

#include <string_view>

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Every character the font draws, the space included; a small letter is drawn as its capital.
std::string_view captionCharacters();
bool hasGlyph(char character);
// Whether pixel x (0 at the left) of row y (0 at the top) of the character's glyph is lit;
// false for a space and for a character the font does not draw.
bool glyphPixel(char character, int x, int y);
