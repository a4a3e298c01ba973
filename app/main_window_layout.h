// The station window as data: its attributes, its 39 controls in creation order (which is
// also the tab order and, top first, the stacking order) with the palette entry each is
// painted with, its menu bar, and the conversion of dialog units to pixels. The window layer
// builds the window, colours included, from these tables alone.
#pragma once

#include <cstdint>
#include <span>

#include "app/palette.h"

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
    kGroup = 1u << 8,        // starts a group of controls
    kMultiline = 1u << 9,    // push button caption may wrap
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

inline constexpr const char* kMainWindowCaption =
    "60 line, horizontally scanned, KORA Transmitter/Receiver";
// Client area size in dialog units; the menu bar sits above it.
inline constexpr int kMainWindowWidthUnits = 390;
inline constexpr int kMainWindowHeightUnits = 232;

std::span<const ControlSpec> mainWindowControls();
// The control with the id, nullptr for none (and for the shared unnamed id).
const ControlSpec* findControl(int id);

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

std::span<const MenuSpec> mainWindowMenus();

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

// Where the station draws inside the two screen frames, in client pixels.
inline constexpr PixelRect kTxPreviewArea{40, 30, 100, 120};
inline constexpr PixelRect kRxPictureArea{391, 30, 96, 120};

// The free strip below the controls that holds the status line.
inline constexpr DialogRect kStatusLineRect{10, 213, 370, 16};

// Character height of the title font for a screen resolution, as a negative font height:
// -(14 * dpi) / 72, truncated towards zero (-18 at 96 dpi).
int titleFontHeight(int dotsPerInch);
inline constexpr const char* kTitleFontFamily = "Times New Roman";
inline constexpr int kWindowFontPoints = 8;
