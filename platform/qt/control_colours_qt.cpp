/*
 * Turns the dispatcher's colour answer into Qt colours, starting from defaults.
 */
#include "platform/qt/control_colours_qt.h"

#include "platform/qt/classic_look.h"

QColor fromRgb(uint32_t colour) {
    // Red is the highest of the three bytes: 0xFF8000 gives 255, 128, 0.
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

PaintColours paintColoursFromAnswer(const DeviceColours& colours, intptr_t brush, bool ownColours) {
    // This case ignores even a text colour that the answer has set.
    if (brush == 0 && ownColours) {
        const QColor background = fromRgb(kBackgroundColour);
        return {classic::kWindowText, background, background};
    }
    PaintColours paint{classic::kWindowText, classic::kFace, classic::kFace};
    if (colours.textSet) paint.text = fromRgb(colours.text);
    if (colours.backgroundSet) paint.textBackground = fromRgb(colours.background);
    if (brush != 0) paint.fill = fromRgb(brushColour(brush));
    return paint;
}
