// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/palette.h"

namespace {

constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr uint32_t kRed = rgb(255, 0, 0);
constexpr uint32_t kBlack = rgb(0, 0, 0);
constexpr uint32_t kSliderGreen = rgb(0, 126, 0);
constexpr uint32_t kReadoutYellow = rgb(255, 255, 0);

struct PaletteEntry {
    Paint paint;
    ControlColours colours;
};

// Captions, options and the title sit on the window background, so that only the
// read-outs and the scroll bars' troughs stand out from it.
constexpr PaletteEntry kPalette[] = {
    {Paint::caption, {kBlue, kWindowBackground}}, {Paint::title, {kBlack, kWindowBackground}},
    {Paint::option, {kRed, kWindowBackground}},   {Paint::slider, {kRed, kSliderGreen}},
    {Paint::readout, {kBlue, kReadoutYellow}},
};

}  // namespace

std::optional<ControlColours> paletteColours(Paint paint) {
    for (const PaletteEntry& entry : kPalette) {
        if (entry.paint == paint) return entry.colours;
    }
    return std::nullopt;
}
