// The colours a control is painted with, made from the dispatcher's answer to a colour
// message: text colour, text background and the brush that fills the control.
#pragma once

#include <QColor>
#include <cstdint>

#include "app/control_colours.h"

struct PaintColours {
    QColor text;
    QColor textBackground;
    QColor fill;
};

QColor fromRgb(uint32_t colour);

// Colours left unset by the answer keep the platform's: window text on the face colour.
// ownColours gives window text on the window background when the answer names no brush.
PaintColours paintColoursFromAnswer(const DeviceColours& colours, intptr_t brush, bool ownColours);
