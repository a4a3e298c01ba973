// SPDX-License-Identifier: GPL-3.0-or-later
// The station window as data: its attributes, its 40 controls in creation order (which is
// also the tab order and, top first, the stacking order) with the palette entry each is
// painted with, and its menu bar. The window layer builds the window, colours included, from
// the description made of these tables.
#pragma once

#include <cstdint>
#include <span>

#include "adapters/qt/palette.h"
#include "adapters/qt/window_description.h"

inline constexpr const char* kMainWindowCaption =
    "60 line, horizontally scanned, KORA Transmitter/Receiver";
// Client area size in dialog units; the menu bar sits above it.
inline constexpr int kMainWindowWidthUnits = 390;
inline constexpr int kMainWindowHeightUnits = 232;

std::span<const ControlSpec> mainWindowControls();
// The control with the id, nullptr for none (and for the shared unnamed id).
const ControlSpec* findControl(int id);

std::span<const MenuSpec> mainWindowMenus();

// Where the station draws inside the two screen frames, in client pixels.
inline constexpr PixelRect kTxPreviewArea{40, 30, 100, 120};
inline constexpr PixelRect kRxPictureArea{391, 30, 96, 120};

// The free strip below the controls that holds the status line.
inline constexpr DialogRect kStatusLineRect{10, 213, 370, 16};

inline constexpr const char* kTitleFontFamily = "Times New Roman";
inline constexpr int kWindowFontPoints = 8;

// Everything above, for the window layer.
WindowDescription stationWindowDescription();
