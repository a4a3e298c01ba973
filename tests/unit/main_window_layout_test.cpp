// SPDX-License-Identifier: GPL-3.0-or-later
// The window layout as data: the dialog-unit conversion, the screens inside their frames, the
// title font height, and the table's captions and ids.
#include "adapters/qt/main_window_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "adapters/qt/control_ids.h"

namespace {

// Finds a control by the text of its name. An unknown name throws, which GoogleTest reports as a
// failure of the running test, so a renamed control can't be passed over quietly. The caller gets
// a reference to the table's own entry, so that entry has to outlive the call to
// mainWindowControls().
const ControlSpec& control(const std::string& name) {
    for (const ControlSpec& spec : mainWindowControls()) {
        if (name == spec.name) return spec;
    }
    throw std::runtime_error("no control " + name);
}

TEST(MainWindowLayout, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // Halves move away from zero on both sides: 3 * 3 / 2 = 4.5 gives 5, and -4.5 gives -5. A zero
    // denominator yields -1 instead of dividing. The 70000 row has a product of 4,900,000,000, too
    // big for 32 bits, so the multiplication needs a wider type.
    const Case cases[] = {
        {1, 3, 2, 2},     {3, 3, 2, 5},   {327, 3, 2, 491}, {12, 13, 8, 20},
        {95, 13, 8, 154}, {5, 13, 8, 8},  {7, 13, 8, 11},   {-3, 3, 2, -5},
        {3, -3, 2, -5},   {-1, 3, 2, -2}, {5, 1, 0, -1},    {70000, 70000, 70000, 70000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(MainWindowLayout, ConvertsEdgesNotSizes) {
    // 175 + 11 units: left 262.5 -> 263, right 279; converting the width would give 17.
    EXPECT_EQ(dialogToPixels({175, 105, 11, 65}), (PixelRect{263, 171, 16, 105}));
    // Controls that meet in dialog units meet in pixels: no gap, no overlap.
    for (const ControlSpec& a : mainWindowControls()) {
        // Both orders of a pair come up, so testing a's right and bottom edges against b's left
        // and top is enough. The controls need not lie side by side: equal unit edges must give
        // equal pixel edges wherever they are.
        for (const ControlSpec& b : mainWindowControls()) {
            const PixelRect pa = dialogToPixels(a.rect);
            const PixelRect pb = dialogToPixels(b.rect);
            if (a.rect.x + a.rect.w == b.rect.x) {
                EXPECT_EQ(pa.right(), pb.x) << a.name << " " << b.name;
            }
            if (a.rect.y + a.rect.h == b.rect.y) {
                EXPECT_EQ(pa.bottom(), pb.y) << a.name << " " << b.name;
            }
        }
    }
    // The loop tests only pairs that happen to meet. These two pairs are required to meet, so
    // moving one of the controls fails here even though the loop would skip it.
    EXPECT_EQ(dialogToPixels(control("receiveButton").rect).right(),
              dialogToPixels(control("transmitButton").rect).x);
    EXPECT_EQ(dialogToPixels(control("lowPass800Option").rect).bottom(),
              dialogToPixels(control("lowPass1200Option").rect).y);
}

TEST(MainWindowLayout, ScreensFillTheInsideOfTheirFrames) {
    const ControlSpec& tx = control("txScreenFrame");
    const ControlSpec& rx = control("rxScreenFrame");
    EXPECT_EQ(dialogToPixels(tx.rect), (PixelRect{36, 26, 108, 128}));
    EXPECT_EQ(dialogToPixels(rx.rect), (PixelRect{387, 26, 104, 128}));
    // The border comes off every side: the TX frame at 36, 26 sized 108 x 128 leaves 40, 30 sized
    // 100 x 120, and the RX frame leaves 391, 30 sized 96 x 120.
    EXPECT_EQ(borderWidth(tx.style), 4);
    EXPECT_EQ(insideBorder(dialogToPixels(tx.rect), tx.style), kTxPreviewArea);
    EXPECT_EQ(insideBorder(dialogToPixels(rx.rect), rx.style), kRxPictureArea);
    // The RX picture spans client pixels 391..486 and 30..149.
    EXPECT_EQ(kRxPictureArea.right() - 1, 486);
    // right() and bottom() lie one past the last pixel, hence the - 1: 30 + 120 - 1 = 149.
    EXPECT_EQ(kRxPictureArea.bottom() - 1, 149);
    EXPECT_EQ(kTxPreviewArea.right() - 1, 139);
}

TEST(MainWindowLayout, ClientAreaAndStatusLine) {
    const PixelRect client = dialogToPixels({0, 0, kMainWindowWidthUnits, kMainWindowHeightUnits});
    EXPECT_EQ(client, (PixelRect{0, 0, 585, 377}));
    const PixelRect status = dialogToPixels(kStatusLineRect);
    EXPECT_EQ(status, (PixelRect{15, 346, 555, 26}));
    EXPECT_TRUE(client.contains(status));
    for (const ControlSpec& spec : mainWindowControls()) {
        const PixelRect pixels = dialogToPixels(spec.rect);
        EXPECT_TRUE(client.contains(pixels)) << spec.name;
        // bottom() is exclusive, so a control may end exactly at the status line's top, y = 346,
        // without covering it.
        EXPECT_LE(pixels.bottom(), status.y) << spec.name << " reaches into the status line";
    }
}

// Only the emblem over the title's empty lines and the group box around its options overlap;
// anything else would hide a caption or steal another control's clicks.
TEST(MainWindowLayout, ControlsOverlapOnlyWhereMeantTo) {
    const auto overlap = [](const PixelRect& a, const PixelRect& b) {
        // The strict comparisons let controls share an edge: one ending at x = 279 doesn't overlap
        // one starting at 279.
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    std::set<std::string> overlapping;
    const auto controls = mainWindowControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 takes each pair once and skips a control against itself. The names are
        // joined in table order, so swapping two overlapping entries in the table changes the
        // expected string.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (overlap(dialogToPixels(controls[i].rect), dialogToPixels(controls[j].rect))) {
                overlapping.insert(std::string(controls[i].name) + "/" + controls[j].name);
            }
        }
    }
    EXPECT_EQ(overlapping, (std::set<std::string>{
                               "titleLabel/emblemPicture", "lowPass800Option/lowPassFrame",
                               "lowPass1200Option/lowPassFrame", "lowPass1500Option/lowPassFrame",
                               "lowPassAutoOption/lowPassFrame"}));
    const PixelRect group = dialogToPixels(control("lowPassFrame").rect);
    for (const char* option :
         {"lowPass800Option", "lowPass1200Option", "lowPass1500Option", "lowPassAutoOption"}) {
        // The overlap check above would accept an option sticking out of its group box; this one
        // needs it wholly inside.
        EXPECT_TRUE(group.contains(dialogToPixels(control(option).rect))) << option;
    }
}

// The values follow -14 * dpi / 72 cut toward zero. Only 96 tells truncation from rounding: 120
// gives -23.33, which is -23 either way, and 144 and 72 divide evenly.
TEST(MainWindowLayout, TitleFontHeightTruncates) {
    EXPECT_EQ(titleFontHeight(96), -18);  // -18.67 truncated, not rounded to -19
    EXPECT_EQ(titleFontHeight(120), -23);
    EXPECT_EQ(titleFontHeight(144), -28);
    EXPECT_EQ(titleFontHeight(72), -14);
}

TEST(MainWindowLayout, TableHoldsEveryControlOnce) {
    ASSERT_EQ(mainWindowControls().size(), 40u);
    std::set<int> ids;
    std::set<std::string> names;
    for (const ControlSpec& spec : mainWindowControls()) {
        EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
        // Several controls may share kUnnamedId, so it is kept out of the uniqueness check. With
        // 40 controls and 29 distinct ids, 11 carry it, and findControl() returns null for it
        // rather than choosing one.
        if (spec.id != kUnnamedId) {
            EXPECT_TRUE(ids.insert(spec.id).second) << spec.name;
        }
        if (spec.kind == ControlKind::scrollBar) {
            // Comparing the two flags for inequality demands exactly one direction; a scroll bar
            // with both or neither fails.
            EXPECT_NE((spec.style & kVertical) != 0, (spec.style & kHorizontal) != 0) << spec.name;
        }
    }
    EXPECT_EQ(ids.size(), 29u);
    EXPECT_STREQ(mainWindowControls().front().name, "titleLabel");
    EXPECT_STREQ(mainWindowControls().back().name, "useCableButton");
    EXPECT_EQ(findControl(kUnnamedId), nullptr);
    EXPECT_EQ(findControl(12345), nullptr);
    EXPECT_STREQ(findControl(kNcoReadoutId)->name, "ncoReadout");
}

TEST(MainWindowLayout, OptionCaptionsNameTheirCutOff) {
    // The ampersand marks the next character as the access key, so these four options answer to 8,
    // 2, 5 and A, with no key used twice.
    EXPECT_STREQ(findControl(kLowPass800OptionId)->caption, "&800Hz");
    EXPECT_STREQ(findControl(kLowPass1200OptionId)->caption, "1&200Hz");
    EXPECT_STREQ(findControl(kLowPass1500OptionId)->caption, "1&500Hz");
    EXPECT_STREQ(findControl(kLowPassAutoOptionId)->caption, "&Auto");
    EXPECT_STREQ(findControl(kTitleLabelId)->caption, "60 LINE TELEVISOR\r\n\r\n");
    // Only the first option is left out of the tab stops.
    EXPECT_EQ(findControl(kLowPass800OptionId)->style & kTabStop, 0u);
    EXPECT_EQ(findControl(kLowPass1500OptionId)->style & kTabStop, kTabStop);
    EXPECT_EQ(findControl(kLowPassAutoOptionId)->style & kTabStop, kTabStop);
}

TEST(MainWindowLayout, MenusCarryTheCommandIds) {
    // Flattens the menus into one string, so a single comparison covers captions, ids, separators
    // and their order. A menu becomes its caption in brackets, an item its caption and id, as in
    // "&Exit402;", and a separator "-;".
    std::string flat;
    for (const MenuSpec& menu : mainWindowMenus()) {
        flat += std::string("[") + menu.caption + "]";
        for (const MenuItemSpec& item : menu.items) {
            flat += item.separator() ? std::string("-") : item.caption + std::to_string(item.id);
            flat += ";";
        }
    }
    EXPECT_EQ(flat,
              "[&File]&Transmit picture...450;Station &identification...451;-;"
              "&Open recording...440;&Close recording441;"
              "Play recordings in real &time442;&Record input...443;-;"
              "Capture &folder...420;Save captures as &PNG421;"
              "Save pictures &automatically430;Auto-save &interval...431;-;&Exit402;"
              "[I&nput]Sound &devices, input and output...422;&Adjust input411;"
              "[Change frame rate]1.4fps403;-;1.9fps404;[&Radio]&Push-to-talk...423;"
              "[&Help]&Help409;-;&About410;");
}

}  // namespace
