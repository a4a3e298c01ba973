// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bars through the station's scroll command: steps and thumb positions applied to
// their fields within the buffers' bounds, only the moved bar's thumb moved, read-outs
// rewritten.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/qt/control_ids.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

// Sends scroll commands to a started station and checks both the field they change and the view
// the window gets. A table of cases covers steps, thumb positions and bounds on the station's
// state. The fixture tests then look at the published thumbs and read-outs, since a scroll moves
// one thumb but may rewrite several read-outs. Two bars, frameLines and frameSamples, act on the
// same frame length.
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

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScrollCase. Failures then show the case's name instead of its bytes.
void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class ScrollSteps : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollSteps, ChangeTheField) {
    const ScrollCase& c = GetParam();
    StationRig rig;
    rig.start();
    // Written straight into the state after the start, so a case can begin at a value of its own,
    // such as brightness 5 or a frame length just below its bound.
    scrollFieldOf(rig.station.state, c.field) = c.start;
    for (int i = 0; i < c.repeats; ++i) rig.scroll(c.bar, c.action, c.position);
    EXPECT_EQ(scrollFieldOf(rig.station.state, c.field), c.expected);
}

// Up steps lower a field and down steps raise it: frameLines moves by 96, frameSamples by 1 or 5 a
// page, slant by 3 a line. A thumb track sets the field to the position, and the other actions
// listed leave it alone. The frame length stays within 1..44800, so 44750 + 96 stops at 44800 and
// a second step stays there; slant stops at 3999. Position 0xFFFF must be read as 65535, not -1.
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

// A started station and the view it published.
class ScrollRefresh : public testing::Test {
  protected:
    // The start publishes the first view, which counts when a test compares the number of views.
    void SetUp() override {
        rig.start();
        before = rig.window.view;
    }
    // The bars' thumbs, by setting.
    std::vector<int32_t> thumbs() const {
        // Taken from the view the window received, not from the station's own copy, and in the
        // order of the bars, which the expected lists rely on.
        std::vector<int32_t> all;
        for (const SettingBar& bar : rig.window.view.bars) all.push_back(bar.thumb);
        return all;
    }
    StationRig rig;
    StationView before;
};

TEST_F(ScrollRefresh, LineDownOnTheFrameLineSliderMovesOnlyItsThumb) {
    rig.scroll(Setting::frameLines, ScrollAction::lineDown);
    // frameLines, frameSamples, slant, brightness, contrast, NCO
    EXPECT_THAT(thumbs(), ElementsAre(5856, 5760, 863, 151, 590, 1700));
    // The first read-out is the frame rate: 8000 samples a second / 5856 = 1.366.
    EXPECT_EQ(rig.window.view.readouts, (Readouts{"1.366", "0", "151", "590", "1700"}));
}

TEST_F(ScrollRefresh, ThumbPositionOnSlantRewritesReadoutsAndResetsTheThumb) {
    // A read-out that went stale (the lock's frame rate, say) is rewritten by a vertical bar.
    rig.station.view.readouts = {"stale", "stale", "stale", "stale", "stale"};
    // Puts the thumb where a drag would have left it, away from the slant of 863 that the state
    // still holds.
    rig.station.view.bar(Setting::slant).thumb = 850;
    rig.scroll(Setting::slant, ScrollAction::thumbPosition, 850);
    EXPECT_EQ(rig.station.state.slant, 863);
    // The position is not adopted, so the thumb goes back to the state's 863.
    EXPECT_THAT(thumbs(), ElementsAre(5760, 5760, 863, 151, 590, 1700));
    EXPECT_EQ(rig.window.view.readouts, (Readouts{"1.389", "0", "151", "590", "1700"}));
}

TEST_F(ScrollRefresh, EachVerticalBarMovesItsOwnThumb) {
    rig.scroll(Setting::brightness, ScrollAction::pageUp);
    EXPECT_THAT(thumbs(), ElementsAre(5760, 5760, 863, 141, 590, 1700));
    rig.scroll(Setting::ncoFrequency, ScrollAction::thumbTrack, 2000);
    EXPECT_THAT(thumbs(), ElementsAre(5760, 5760, 863, 141, 590, 2000));
    // Brightness keeps its 141 from the first scroll, so the second one rewrites the read-outs
    // from the state and not from start values.
    EXPECT_EQ(rig.window.view.readouts, (Readouts{"1.389", "0", "141", "590", "2000"}));
    // Each scroll is one view.
    EXPECT_EQ(rig.window.views.size(), 3u);
}

TEST_F(ScrollRefresh, FineSliderRewritesOnlyTheFrameRate) {
    // A stale text planted in another read-out shows whether this bar touches it. A vertical bar
    // would have replaced it.
    rig.station.view.readouts.slant = "stale";
    rig.scroll(Setting::frameSamples, ScrollAction::thumbTrack, 5600);
    EXPECT_THAT(thumbs(), ElementsAre(5760, 5600, 863, 151, 590, 1700));
    // 8000 / 5600 = 1.429 is the only read-out that changes.
    EXPECT_EQ(rig.window.view.readouts, (Readouts{"1.429", "stale", "151", "590", "1700"}));
}

TEST_F(ScrollRefresh, ReadoutsShowValuesBeyondTheBar) {
    // Ten pages of 10 take brightness from 5 to -95, which must be shown as it is and not held to
    // zero.
    rig.station.state.brightness = 5;
    for (int i = 0; i < 10; ++i) rig.scroll(Setting::brightness, ScrollAction::pageUp);
    EXPECT_EQ(rig.window.view.readouts.brightness, "-95");
    for (int i = 0; i < 4; ++i) rig.scroll(Setting::slant, ScrollAction::lineDown);
    EXPECT_EQ(rig.station.state.slant, 875);
    // The slant read-out counts steps of 3 away from 863, with the sign turned: (863 - 875) / 3 =
    // -4.
    EXPECT_EQ(rig.window.view.readouts.slant, "-4");
}
