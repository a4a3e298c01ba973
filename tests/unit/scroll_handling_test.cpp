// The scroll bars through the station's scroll command: steps and thumb positions applied to
// their fields within the buffers' bounds, only the moved bar's thumb moved, read-outs
// rewritten.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "station/control_ids.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

struct ScrollCase {
    const char* name;
    Setting bar;
    ScrollAction action;
    uint16_t position;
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
    for (int i = 0; i < c.repeats; ++i) rig.scroll(c.bar, c.action, c.position);
    EXPECT_EQ(scrollFieldOf(rig.station.state, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollSteps,
    testing::Values(
        ScrollCase{"LineDownFrameLine", Setting::frameLines, ScrollAction::lineDown, 0, 1,
                   ScrollField::frameLength, 5760, 5856},
        ScrollCase{"ThreeLineDownsPassTheBarsEnd", Setting::frameLines, ScrollAction::lineDown, 0,
                   3, ScrollField::frameLength, 5760, 6048},
        ScrollCase{"PageUpFrameLine", Setting::frameLines, ScrollAction::pageUp, 0, 1,
                   ScrollField::frameLength, 5760, 5664},
        ScrollCase{"FineLineLeft", Setting::frameSamples, ScrollAction::lineUp, 0, 1,
                   ScrollField::frameLength, 5760, 5759},
        ScrollCase{"FinePageRight", Setting::frameSamples, ScrollAction::pageDown, 0, 2,
                   ScrollField::frameLength, 5760, 5770},
        ScrollCase{"FineThumbTrack", Setting::frameSamples, ScrollAction::thumbTrack, 5600, 1,
                   ScrollField::frameLength, 5760, 5600},
        ScrollCase{"TenPageUpsOnBrightness", Setting::brightness, ScrollAction::pageUp, 0, 10,
                   ScrollField::brightness, 5, -95},
        ScrollCase{"ContrastLineUp", Setting::contrast, ScrollAction::lineUp, 0, 1,
                   ScrollField::contrast, 590, 589},
        ScrollCase{"NcoPageDown", Setting::ncoFrequency, ScrollAction::pageDown, 0, 1,
                   ScrollField::ncoFrequency, 1700, 1710},
        ScrollCase{"SlantLineDown", Setting::slant, ScrollAction::lineDown, 0, 1,
                   ScrollField::slant, 863, 866},
        ScrollCase{"ThumbPositionIsNoStep", Setting::slant, ScrollAction::thumbPosition, 850, 1,
                   ScrollField::slant, 863, 863},
        ScrollCase{"EndScrollIsNoStep", Setting::brightness, ScrollAction::endScroll, 0, 1,
                   ScrollField::brightness, 151, 151},
        ScrollCase{"TopIsNoStep", Setting::contrast, ScrollAction::top, 0, 1, ScrollField::contrast,
                   590, 590},
        ScrollCase{"ThumbTrackIsUnsigned", Setting::ncoFrequency, ScrollAction::thumbTrack, 0xFFFF,
                   1, ScrollField::ncoFrequency, 1700, 65535},
        ScrollCase{"FrameLengthStaysAtLeastOne", Setting::frameSamples, ScrollAction::lineUp, 0, 3,
                   ScrollField::frameLength, 2, 1},
        ScrollCase{"FrameThumbAtZeroGivesOne", Setting::frameLines, ScrollAction::thumbTrack, 0, 1,
                   ScrollField::frameLength, 5760, 1},
        ScrollCase{"FrameLengthStaysWithinTheBuffers", Setting::frameLines,
                   ScrollAction::thumbTrack, 65535, 1, ScrollField::frameLength, 5760, 44800},
        ScrollCase{"FrameLineStepsStopAtTheBuffers", Setting::frameLines, ScrollAction::pageDown, 0,
                   2, ScrollField::frameLength, 44750, 44800},
        ScrollCase{"SlantStaysWithinTheDemodulatedArray", Setting::slant, ScrollAction::thumbTrack,
                   65535, 1, ScrollField::slant, 863, 3999}),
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
    rig.scroll(Setting::frameLines, ScrollAction::lineDown);
    EXPECT_THAT(rig.window.calls, ElementsAre("pos 1010 5856", "text 102 1.366", "text 1051 0",
                                              "text 1021 151", "text 1031 590", "text 1061 1700"));
    EXPECT_EQ(rig.window.positions[kFrameFineSliderId], 5760);
}

TEST_F(ScrollRefresh, ThumbPositionOnSlantRewritesReadoutsAndResetsTheThumb) {
    rig.scroll(Setting::slant, ScrollAction::thumbPosition, 850);
    EXPECT_THAT(rig.window.calls, ElementsAre("text 102 1.389", "pos 200 863", "text 1051 0",
                                              "text 1021 151", "text 1031 590", "text 1061 1700"));
}

TEST_F(ScrollRefresh, EachVerticalBarMovesItsOwnThumbBeforeItsReadout) {
    rig.scroll(Setting::brightness, ScrollAction::pageUp);
    rig.scroll(Setting::ncoFrequency, ScrollAction::thumbTrack, 2000);
    EXPECT_THAT(rig.window.calls,
                ElementsAre("text 102 1.389", "text 1051 0", "pos 1020 141", "text 1021 141",
                            "text 1031 590", "text 1061 1700", "text 102 1.389", "text 1051 0",
                            "text 1021 141", "text 1031 590", "pos 1060 2000", "text 1061 2000"));
}

TEST_F(ScrollRefresh, FineSliderRewritesOnlyTheFrameRate) {
    rig.scroll(Setting::frameSamples, ScrollAction::thumbTrack, 5600);
    EXPECT_THAT(rig.window.calls, ElementsAre("pos 1110 5600", "text 102 1.429"));
    EXPECT_EQ(rig.window.positions[kFrameLineSliderId], 5760);
}

TEST_F(ScrollRefresh, ReadoutsShowValuesBeyondTheBar) {
    rig.station.state.brightness = 5;
    for (int i = 0; i < 10; ++i) rig.scroll(Setting::brightness, ScrollAction::pageUp);
    EXPECT_EQ(rig.window.texts[kBrightnessReadoutId], "-95");
    for (int i = 0; i < 4; ++i) rig.scroll(Setting::slant, ScrollAction::lineDown);
    EXPECT_EQ(rig.station.state.slant, 875);
    EXPECT_EQ(rig.window.texts[kSlantReadoutId], "-4");
}
