// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's colours as plain data: the window background, and the text and
// background colours of each kind of control, which every layout entry names. The window
// applies them once, when it is built; a rate change or any other event leaves them alone.
#pragma once

#include <cstdint>
#include <optional>

#include "adapters/qt/window_description.h"

inline constexpr uint32_t kWindowBackground = rgb(158, 202, 245);

// The palette entry of a kind of control; none for Paint::platform.
std::optional<ControlColours> paletteColours(Paint paint);
