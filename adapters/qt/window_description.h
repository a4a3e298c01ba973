// SPDX-License-Identifier: GPL-3.0-or-later
// A window described as data, for the window layer to build: its caption and size, its
// controls in creation order (which is also the tab order and, top first, the stacking order)
// with the palette entry each is painted with, its menu bar, its colours and fonts, and where
// the station draws; and the conversion of dialog units to pixels. The window layer builds the
// window from this description alone and knows nothing else of the station.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ports/station_command.h"

// Colours as 0x00RRGGBB.
inline constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return (red << 16) | (green << 8) | blue;
}

// What a control is painted as. Push buttons keep the platform's look.
enum class Paint { platform, caption, title, option, slider, readout };

struct ControlColours {
    uint32_t text;
    // Behind the text and over the whole control; a scroll bar shows it in its trough.
    uint32_t background;
};

enum class ControlKind { label, picture, pushButton, optionButton, checkBox, groupBox, scrollBar };

// Style meanings a control may carry.
enum ControlStyle : uint32_t {
    kCentre = 1u << 0,       // text centred horizontally (otherwise left aligned)
    kCentreImage = 1u << 1,  // one line of text centred vertically
    kSunken = 1u << 2,       // one-pixel sunken edge
    kClientEdge = 1u << 3,   // two-pixel sunken edge outside the sunken one
    kGreyFrame = 1u << 4,    // a grey frame around an otherwise transparent inside
    kVertical = 1u << 5,     // vertical scroll bar
    kHorizontal = 1u << 6,   // horizontal scroll bar
    kTabStop = 1u << 7,      // reached with the Tab key
};

// A rectangle in dialog units: a horizontal unit is a quarter of the window font's average
// character width, a vertical unit an eighth of its height.
struct DialogRect {
    int x, y, w, h;
};

struct PixelRect {
    int x, y, w, h;
    int right() const { return x + w; }   // one past the last column
    int bottom() const { return y + h; }  // one past the last row
    bool contains(const PixelRect& inner) const {
        return inner.x >= x && inner.y >= y && inner.right() <= right() &&
               inner.bottom() <= bottom();
    }
    bool operator==(const PixelRect&) const = default;
};

struct ControlSpec {
    const char* name;
    ControlKind kind;
    int id;
    // CR LF inside a caption is a line break; "&" marks the mnemonic of buttons.
    const char* caption;
    DialogRect rect;
    uint32_t style;
    // Its entry in the palette.
    Paint paint;
};

// A menu item; a separator has no caption and id 0.
struct MenuItemSpec {
    const char* caption;
    int id;
    bool separator() const { return caption == nullptr; }
};

struct MenuSpec {
    const char* caption;
    std::span<const MenuItemSpec> items;
};

// The window font's base units at 96 dots per inch (8-point sans serif): average character
// width 6 and height 13 pixels, so a horizontal unit is 3/2 and a vertical unit 13/8 pixels.
inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;

// number * numerator / denominator in 64 bits, rounded half away from zero; -1 for a zero
// denominator.
int mulDiv(int number, int numerator, int denominator);

// Converts the rectangle's left, top, right and bottom edges each on their own, so that
// neighbouring controls that share an edge in dialog units share it in pixels too.
PixelRect dialogToPixels(const DialogRect& rect, int baseUnitX = kBaseUnitX,
                         int baseUnitY = kBaseUnitY);

// Width in pixels of the border that a control's style draws inside its rectangle: a client
// edge is 2, a sunken edge 1, a grey frame 1. The inside of a screen frame is what remains.
int borderWidth(uint32_t style);
PixelRect insideBorder(const PixelRect& rect, uint32_t style);

// Character height of the title font for a screen resolution, as a negative font height:
// -(14 * dpi) / 72, truncated towards zero (-18 at 96 dpi).
int titleFontHeight(int dotsPerInch);
// The id of every control the station never addresses.
inline constexpr int kUnnamedId = -1;

struct WindowDescription {
    const char* caption;
    // Client area size in dialog units; the menu bar sits above it.
    int widthUnits;
    int heightUnits;
    std::span<const ControlSpec> controls;
    std::span<const MenuSpec> menus;
    uint32_t background;
    // The colours of a palette entry; none for Paint::platform.
    std::optional<ControlColours> (*colours)(Paint paint);
    // The control shown in the title font, and that font.
    int titleId;
    const char* titleFontFamily;
    // The point size of every other control's sans-serif font.
    int fontPoints;
    // The command a click on the control or menu item with this id gives (a scroll bar's names
    // its setting); none for a control that gives none.
    std::optional<StationCommand> (*commandOf)(int id);
    // Where the station draws inside the two screen frames, in client pixels, and the strip
    // that holds the status line.
    PixelRect txPreviewArea;
    PixelRect rxPictureArea;
    DialogRect statusLine;
    // The tooltip of a control by its name, and the key of a menu item by its id, each nullptr
    // for none.
    const char* (*tipOf)(const char* name) = nullptr;
    const char* (*shortcutOf)(int id) = nullptr;
};
