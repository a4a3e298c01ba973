/*
 * Looks up the colours of a control in a fixed table. A match writes text and background colour
 * into the caller's record and returns the brush; without one the record stays untouched and the
 * result is 0.
 */
#include "app/control_colours.h"

#include "app/control_ids.h"

namespace {

// The background and the brush of a row must name the same colour, as brushColour pairs them, or
// the area behind the text would differ from the rest of the control.
struct ColourRule {
    int id;
    uint32_t text;
    uint32_t background;
    intptr_t brush;
};

// In 0x00RRGGBB order blue is 0x0000FF and red is 0xFF0000.
constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr uint32_t kRed = rgb(255, 0, 0);

// Ids not listed (the title label, the push buttons) keep the platform's colours.
constexpr ColourRule kColourRules[] = {
    {kUnnamedId, kBlue, kBackgroundColour, kBackgroundBrush},
    {kLowPass800OptionId, kRed, kBackgroundColour, kBackgroundBrush},
    {kLowPass1200OptionId, kRed, kBackgroundColour, kBackgroundBrush},
    {kLowPass1500OptionId, kRed, kBackgroundColour, kBackgroundBrush},
    {kLowPassAutoOptionId, kRed, kBackgroundColour, kBackgroundBrush},
    {kLockCheckId, kRed, kBackgroundColour, kBackgroundBrush},
    {kAverageCheckId, kRed, kBackgroundColour, kBackgroundBrush},
    {kSlantSliderId, kRed, kSliderColour, kSliderBrush},
    {kFrameLineSliderId, kRed, kSliderColour, kSliderBrush},
    {kBrightnessSliderId, kRed, kSliderColour, kSliderBrush},
    {kContrastSliderId, kRed, kSliderColour, kSliderBrush},
    {kNcoSliderId, kRed, kSliderColour, kSliderBrush},
    {kFrameFineSliderId, kRed, kSliderColour, kSliderBrush},
    {kFrameRateReadoutId, kBlue, kReadoutColour, kReadoutBrush},
    {kBrightnessReadoutId, kBlue, kReadoutColour, kReadoutBrush},
    {kContrastReadoutId, kBlue, kReadoutColour, kReadoutBrush},
    {kSlantReadoutId, kBlue, kReadoutColour, kReadoutBrush},
    {kNcoReadoutId, kBlue, kReadoutColour, kReadoutBrush},
    {kLockIndicatorId, kBlue, kReadoutColour, kReadoutBrush},
};

}  // namespace

intptr_t answerControlColour(int controlId, DeviceColours& colours) {
    for (const ColourRule& rule : kColourRules) {
        // The first row with the id decides, so a second row for the same id would have no effect.
        if (rule.id != controlId) continue;
        colours.textSet = true;
        colours.text = rule.text;
        colours.backgroundSet = true;
        colours.background = rule.background;
        return rule.brush;
    }
    return 0;
}
