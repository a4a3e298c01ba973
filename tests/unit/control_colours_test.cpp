// The colour rule of every kind of control.
#include "app/control_colours.h"

#include <gtest/gtest.h>

#include "app/control_ids.h"

namespace {

// Checks answerControlColour against a table of control ids, each row giving the brush to return
// and the colours to leave in DeviceColours. The parameterised test takes one row per run. Two
// plain tests follow, one for ids answered with 0, where the caller's colours must stay as they
// were, and one that pins how rgb packs its bytes.
struct ColourCase {
    int id;
    intptr_t brush;
    uint32_t text;
    uint32_t background;
};

constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr uint32_t kRed = rgb(255, 0, 0);
constexpr uint32_t kLightBlue = rgb(158, 202, 245);

}  // namespace

class ControlColours : public testing::TestWithParam<ColourCase> {};

TEST_P(ControlColours, ColouredControls) {
    const ColourCase& c = GetParam();
    DeviceColours colours;
    EXPECT_EQ(answerControlColour(c.id, colours), c.brush);
    EXPECT_TRUE(colours.textSet);
    EXPECT_TRUE(colours.backgroundSet);
    EXPECT_EQ(colours.text, c.text);
    EXPECT_EQ(colours.background, c.background);
    // The brush fills the control and the background colour lies behind its text, so a mismatch
    // would show as a box around the words.
    EXPECT_EQ(brushColour(c.brush), c.background);
}

// The brush alone does not settle the text colour: kUnnamedId and 300 share kBackgroundBrush, yet
// expect blue and red.
INSTANTIATE_TEST_SUITE_P(ById, ControlColours,
                         testing::Values(ColourCase{kUnnamedId, kBackgroundBrush, kBlue,
                                                    kLightBlue},
                                         ColourCase{300, kBackgroundBrush, kRed, kLightBlue},
                                         ColourCase{301, kBackgroundBrush, kRed, kLightBlue},
                                         ColourCase{302, kBackgroundBrush, kRed, kLightBlue},
                                         ColourCase{200, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{1010, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{1020, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{1030, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{1060, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{1110, kSliderBrush, kRed, rgb(0, 126, 0)},
                                         ColourCase{102, kReadoutBrush, kBlue, rgb(255, 255, 0)},
                                         ColourCase{1021, kReadoutBrush, kBlue, rgb(255, 255, 0)},
                                         ColourCase{1031, kReadoutBrush, kBlue, rgb(255, 255, 0)},
                                         ColourCase{1051, kReadoutBrush, kBlue, rgb(255, 255, 0)},
                                         ColourCase{1061, kReadoutBrush, kBlue, rgb(255, 255, 0)}));

TEST(ControlColours, TitleAndPushButtonsKeepThePlatformColours) {
    for (int id : {kTitleLabelId, 103, 313, 314, 413, 100, 115, 113, 0}) {
        // 7 and 9 match no colour in the table, so an overwrite of either shows.
        DeviceColours colours{true, 7, true, 9};
        EXPECT_EQ(answerControlColour(id, colours), 0) << id;
        EXPECT_EQ(colours.text, 7u);
        EXPECT_EQ(colours.background, 9u);
    }
}

TEST(ControlColours, PackedAsRedGreenBlue) {
    // 158 is 0x9E, 202 is 0xCA and 245 is 0xF5, with red in the highest of the three bytes.
    EXPECT_EQ(rgb(158, 202, 245), 0x009ECAF5u);
}
