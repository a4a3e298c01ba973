// Control colours by id. A colour message (WM_CTLCOLOR*) carries in wParam the address of a
// DeviceColours record that the dispatcher fills in, the way text and background colours are
// set on a device context, and returns the brush to paint the control's background with.
#pragma once

#include <cstdint>

// Colours as 0x00RRGGBB.
inline constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

inline constexpr uint32_t kBackgroundColour = rgb(158, 202, 245);
inline constexpr uint32_t kSliderColour = rgb(0, 126, 0);
inline constexpr uint32_t kReadoutColour = rgb(255, 255, 0);

// Brush handles returned by the dispatcher; 0 means none (the platform's default colouring).
inline constexpr intptr_t kBackgroundBrush = 1;
inline constexpr intptr_t kSliderBrush = 2;
inline constexpr intptr_t kReadoutBrush = 3;

inline constexpr uint32_t brushColour(intptr_t brush) {
    return brush == kSliderBrush    ? kSliderColour
           : brush == kReadoutBrush ? kReadoutColour
                                    : kBackgroundColour;
}

struct DeviceColours {
    bool textSet = false;
    uint32_t text = 0;
    bool backgroundSet = false;
    uint32_t background = 0;
};

// Applies the colour rule for a control id to colours and returns its brush (0 when the
// control keeps the platform's colours).
intptr_t answerControlColour(int controlId, DeviceColours& colours);
