// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/control_colours_qt.h"

// Unpacks 0xRRGGBB values into opaque Qt colours: 0xFF8000 gives red 255, green 128, blue 0.
QColor fromRgb(uint32_t colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

PaintColours toPaintColours(const ControlColours& colours) {
    return {fromRgb(colours.text), fromRgb(colours.background)};
}
