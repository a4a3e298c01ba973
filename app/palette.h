// The station window's colours as plain data: the window background, and the text and
// background colours of each kind of control, which every layout entry names. The window
// applies them once, when it is built; a rate change or any other event leaves them alone.
#pragma once

#include <cstdint>
#include <optional>

// Colours as 0x00RRGGBB.
inline constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

inline constexpr uint32_t kWindowBackground = rgb(158, 202, 245);

// What a control is painted as. Push buttons keep the platform's look.
enum class Paint { platform, caption, title, option, slider, readout };

struct ControlColours {
    uint32_t text;
    // Behind the text and over the whole control; a scroll bar shows it in its trough.
    uint32_t background;
};

// The palette entry of a kind of control; none for Paint::platform.
std::optional<ControlColours> paletteColours(Paint paint);
