// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/window_description.h"

#include <cstdlib>

int mulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    // Adding half the divisor before the truncating division rounds halves up, and working on
    // magnitudes makes that away from zero for both signs: 5 * 6 / 4 gives (30 + 2) / 4 = 8, and
    // -5 gives -8.
    const int64_t magnitude =
        (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

PixelRect dialogToPixels(const DialogRect& rect, int baseUnitX, int baseUnitY) {
    const int left = mulDiv(rect.x, baseUnitX, 4);
    const int top = mulDiv(rect.y, baseUnitY, 8);
    // The width comes from the converted edges, not from w. With x 1, w 1 and base unit 6 the
    // edges are 2 and 3, so the width is 1; converting w alone would give 2 and overlap the
    // neighbour.
    const int right = mulDiv(rect.x + rect.w, baseUnitX, 4);
    const int bottom = mulDiv(rect.y + rect.h, baseUnitY, 8);
    return {left, top, right - left, bottom - top};
}

int borderWidth(uint32_t style) {
    // The edges add up: a control with both kClientEdge and kSunken has a border of 3.
    return ((style & kClientEdge) ? 2 : 0) + ((style & kSunken) ? 1 : 0) +
           ((style & kGreyFrame) ? 1 : 0);
}

PixelRect insideBorder(const PixelRect& rect, uint32_t style) {
    const int border = borderWidth(style);
    return {rect.x + border, rect.y + border, rect.w - 2 * border, rect.h - 2 * border};
}

int titleFontHeight(int dotsPerInch) {
    return -(14 * dotsPerInch) / 72;
}
