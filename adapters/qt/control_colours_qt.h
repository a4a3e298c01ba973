// SPDX-License-Identifier: GPL-3.0-or-later
// The palette's colours as Qt paints them: a control's text colour and the background behind
// its text and over the rest of it.
#pragma once

#include <QColor>
#include <cstdint>

#include "adapters/qt/window_description.h"

struct PaintColours {
    QColor text;
    QColor background;
};

QColor fromRgb(uint32_t colour);
PaintColours toPaintColours(const ControlColours& colours);
