// The scroll bars through the dispatcher: steps and thumb positions applied to their fields
// within the buffers' bounds, only the sending bar's thumb moved, read-outs rewritten.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/control_ids.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

struct ScrollCase {
    const char* name;
    uint32_t message;
    int bar;
    uint32_t code;
    uint32_t position;
    int repeats;
    ScrollField field;
    int32_t start;
    int32_t expected;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class ScrollSteps : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollSteps, ChangeTheField) {
    const ScrollCase& c = GetParam();
    StationRig rig;
    rig.start();
    scrollFieldOf(rig.station.state, c.field) = c.start;
    for (int i = 0; i < c.repeats; ++i) rig.scroll(c.message, c.bar, c.code, c.position);
    EXPECT_EQ(scrollFieldOf(rig.station.state, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollSteps,
    testing::Values(ScrollCase{"LineDownFrameLine", WM_VSCROLL, 1010, SB_LINEDOWN, 0, 1,
                               ScrollField::frameLength, 5760, 5856},
                    ScrollCase{"ThreeLineDownsPassTheBarsEnd", WM_VSCROLL, 1010, SB_LINEDOWN, 0, 3,
                               ScrollField::frameLength, 5760, 6048},
                    ScrollCase{"PageUpFrameLine", WM_VSCROLL, 1010, SB_PAGEUP, 0, 1,
                               ScrollField::frameLength, 5760, 5664},
                    ScrollCase{"FineLineLeft", WM_HSCROLL, 1110, SB_LINEUP, 0, 1,
                               ScrollField::frameLength, 5760, 5759},
                    ScrollCase{"FinePageRight", WM_HSCROLL, 1110, SB_PAGEDOWN, 0, 2,
                               ScrollField::frameLength, 5760, 5770},
                    ScrollCase{"FineThumbTrack", WM_HSCROLL, 1110, SB_THUMBTRACK, 5600, 1,
                               ScrollField::frameLength, 5760, 5600},
                    ScrollCase{"TenPageUpsOnBrightness", WM_VSCROLL, 1020, SB_PAGEUP, 0, 10,
                               ScrollField::brightness, 5, -95},
                    ScrollCase{"ContrastLineUp", WM_VSCROLL, 1030, SB_LINEUP, 0, 1,
                               ScrollField::contrast, 590, 589},
                    ScrollCase{"NcoPageDown", WM_VSCROLL, 1060, SB_PAGEDOWN, 0, 1,
                               ScrollField::ncoFrequency, 1700, 1710},
                    ScrollCase{"SlantLineDown", WM_VSCROLL, 200, SB_LINEDOWN, 0, 1,
                               ScrollField::slant, 863, 866},
                    ScrollCase{"ThumbPositionIsNoStep", WM_VSCROLL, 200, SB_THUMBPOSITION, 850, 1,
                               ScrollField::slant, 863, 863},
                    ScrollCase{"EndScrollIsNoStep", WM_VSCROLL, 1020, SB_ENDSCROLL, 0, 1,
                               ScrollField::brightness, 151, 151},
                    ScrollCase{"TopIsNoStep", WM_VSCROLL, 1030, SB_TOP, 0, 1, ScrollField::contrast,
                               590, 590},
                    ScrollCase{"ThumbTrackIsUnsigned", WM_VSCROLL, 1060, SB_THUMBTRACK, 0xFFFF, 1,
                               ScrollField::ncoFrequency, 1700, 65535},
                    ScrollCase{"FrameLengthStaysAtLeastOne", WM_HSCROLL, 1110, SB_LINEUP, 0, 3,
                               ScrollField::frameLength, 2, 1},
                    ScrollCase{"FrameThumbAtZeroGivesOne", WM_VSCROLL, 1010, SB_THUMBTRACK, 0, 1,
                               ScrollField::frameLength, 5760, 1},
                    ScrollCase{"FrameLengthStaysWithinTheBuffers", WM_VSCROLL, 1010, SB_THUMBTRACK,
                               65535, 1, ScrollField::frameLength, 5760, 44800},
                    ScrollCase{"FrameLineStepsStopAtTheBuffers", WM_VSCROLL, 1010, SB_PAGEDOWN, 0,
                               2, ScrollField::frameLength, 44750, 44800},
                    ScrollCase{"SlantStaysWithinTheDemodulatedArray", WM_VSCROLL, 200,
                               SB_THUMBTRACK, 65535, 1, ScrollField::slant, 863, 3999},
                    ScrollCase{"HorizontalFromAVerticalBarChangesNothing", WM_HSCROLL, 1010,
                               SB_LINEDOWN, 0, 1, ScrollField::frameLength, 5760, 5760},
                    ScrollCase{"VerticalFromTheFineSliderChangesNothing", WM_VSCROLL, 1110,
                               SB_LINEDOWN, 0, 1, ScrollField::frameLength, 5760, 5760},
                    ScrollCase{"UnknownBarChangesNothing", WM_VSCROLL, 4242, SB_LINEDOWN, 0, 1,
                               ScrollField::brightness, 151, 151}),
    [](const testing::TestParamInfo<ScrollCase>& param) { return std::string(param.param.name); });

// A started station whose window has seen no call yet.
class ScrollRefresh : public testing::Test {
  protected:
    void SetUp() override {
        rig.start();
        rig.window.calls.clear();
    }
    StationRig rig;
};

TEST_F(ScrollRefresh, LineDownOnTheFrameLineSliderMovesOnlyItsThumb) {
    rig.scroll(WM_VSCROLL, kFrameLineSliderId, SB_LINEDOWN);
    EXPECT_THAT(rig.window.calls,
                ElementsAre("pos 1010 5856", "text 102 1.36612021857923", "text 1051 0",
                            "text 1021 151", "text 1031 590", "text 1061 1700"));
    EXPECT_EQ(rig.window.positions[kFrameFineSliderId], 5760);
}

TEST_F(ScrollRefresh, ThumbPositionOnSlantRewritesReadoutsAndResetsTheThumb) {
    rig.scroll(WM_VSCROLL, kSlantSliderId, SB_THUMBPOSITION, 850);
    EXPECT_THAT(rig.window.calls,
                ElementsAre("text 102 1.38888888888889", "pos 200 863", "text 1051 0",
                            "text 1021 151", "text 1031 590", "text 1061 1700"));
}

TEST_F(ScrollRefresh, EachVerticalBarMovesItsOwnThumbBeforeItsReadout) {
    rig.scroll(WM_VSCROLL, kBrightnessSliderId, SB_PAGEUP);
    rig.scroll(WM_VSCROLL, kNcoSliderId, SB_THUMBTRACK, 2000);
    EXPECT_THAT(
        rig.window.calls,
        ElementsAre("text 102 1.38888888888889", "text 1051 0", "pos 1020 141", "text 1021 141",
                    "text 1031 590", "text 1061 1700", "text 102 1.38888888888889", "text 1051 0",
                    "text 1021 141", "text 1031 590", "pos 1060 2000", "text 1061 2000"));
}

TEST_F(ScrollRefresh, FineSliderRewritesOnlyTheFrameRate) {
    rig.scroll(WM_HSCROLL, kFrameFineSliderId, SB_THUMBTRACK, 5600);
    rig.scroll(WM_HSCROLL, kFrameLineSliderId, SB_LINEDOWN);
    EXPECT_THAT(rig.window.calls, ElementsAre("pos 1110 5600", "text 102 1.42857142857143",
                                              "text 102 1.42857142857143"));
    EXPECT_EQ(rig.window.positions[kFrameLineSliderId], 5760);
}

TEST_F(ScrollRefresh, ReadoutsShowValuesBeyondTheBar) {
    rig.station.state.brightness = 5;
    for (int i = 0; i < 10; ++i) rig.scroll(WM_VSCROLL, kBrightnessSliderId, SB_PAGEUP);
    EXPECT_EQ(rig.window.texts[kBrightnessReadoutId], "-95");
    for (int i = 0; i < 4; ++i) rig.scroll(WM_VSCROLL, kSlantSliderId, SB_LINEDOWN);
    EXPECT_EQ(rig.station.state.slant, 875);
    EXPECT_EQ(rig.window.texts[kSlantReadoutId], "-4");
}
