// SPDX-License-Identifier: GPL-3.0-or-later
// A queue's time for each picture becomes whole frames at the rate, at least one, and a change
// of rate tells the picture source again; a plan the source refuses is said and dropped.
#include <gtest/gtest.h>

#include "station/transmit_plan_choice.h"
#include "tests/unit/station_fakes.h"

namespace {

TEST(TransmitPlan, SecondsEachBecomeWholeFramesAtTheRate) {
    struct Case {
        int framesEach;
        int secondsEach;
        int32_t rate;
        int64_t frames;
    };
    const Case cases[] = {
        {3, 0, kLowRate, 3},  {0, 0, kLowRate, 1},  {1, 3, kLowRate, 5},
        {1, 3, kHighRate, 6}, {1, 1, kHighRate, 2}, {7, 36, kLowRate, 50},
    };
    for (const Case& c : cases) {
        TransmitPlan plan;
        plan.framesEach = c.framesEach;
        plan.secondsEach = c.secondsEach;
        EXPECT_EQ(framesEachOf(plan, c.rate), c.frames) << c.secondsEach << " s at " << c.rate;
    }
}

// Keeps what it was told, and refuses a plan naming "refused.png".
class PlanSource : public TransmitPictureSource {
  public:
    bool composeTxPicture(BottomUpImage&) override { return false; }
    std::string plan(PictureFit fit, const std::vector<std::string>& pictures, int64_t framesEach,
                     bool loop) override {
        fits.push_back(fit);
        frames.push_back(framesEach);
        looped = loop;
        if (!pictures.empty() && pictures.front() == "refused.png") return "refused.png: no";
        return {};
    }
    std::vector<PictureFit> fits;
    std::vector<int64_t> frames;
    bool looped = false;
};

TEST(TransmitPlan, TheSourceIsToldAgainWhenTheRateChanges) {
    station_fakes::StationRig rig;
    PlanSource source;
    rig.station.ports.txSource = &source;
    rig.start();
    TransmitPlan plan;
    plan.fit = PictureFit::crop;
    plan.pictures = {"a.png", "b.png"};
    plan.secondsEach = 3;
    plan.loop = true;
    rig.command(SetTransmitPlan{plan});
    EXPECT_EQ(rig.window.view.transmitPlan, plan);
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(source.frames, (std::vector<int64_t>{5, 6}));
    EXPECT_EQ(source.fits, (std::vector<PictureFit>{PictureFit::crop, PictureFit::crop}));
    EXPECT_TRUE(source.looped);

    plan.pictures = {"refused.png"};
    rig.command(SetTransmitPlan{plan});
    EXPECT_EQ(rig.window.statuses.back(), "refused.png: no");
    EXPECT_TRUE(rig.window.view.transmitPlan.pictures.empty());
}

}  // namespace
