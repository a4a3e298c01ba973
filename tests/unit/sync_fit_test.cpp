// SPDX-License-Identifier: GPL-3.0-or-later
// A line's sync fitted again where the tracker has just fitted it gives what a fit of its own
// gives, whether the tracker's fit read the same samples or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rx/lock/sync_tracker.h"

namespace {

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SyncFits, FittingAgainGivesTheFitOfItsOwn) {
    // A dip near the end of the samples the tracker searches from 100.2, so that a search one
    // sample on finds its vertex, which the tracker's search, ending at its edge, does not.
    std::vector<float> frequencies(200);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        const double apart = static_cast<double>(i) - 104.3;
        frequencies[i] = static_cast<float>(1900 + 0.7 * static_cast<double>(i) -
                                            600 * std::exp(-0.5 * apart * apart / 4));
    }
    SyncTracker tracker;
    tracker.start(100.2, 96);
    tracker.advance(frequencies.data(), 0, kSyncLowPass);
    ASSERT_FALSE(sameBits(fitSync(frequencies.data(), 0, 100.2, kSyncLowPass).centre,
                          fitSync(frequencies.data(), 0, 100.5, kSyncLowPass).centre));
    struct Case {
        double expected;
        int32_t lowPass;
    };
    for (const Case& fit : {Case{100.2, kSyncLowPass}, Case{99.5, kSyncLowPass},
                            Case{100.49, kSyncLowPass}, Case{100.5, kSyncLowPass},
                            Case{99.4, kSyncLowPass}, Case{100.2, 800}, Case{100.2, 1200}}) {
        const SyncFit own = fitSync(frequencies.data(), 0, fit.expected, fit.lowPass);
        const SyncFit again = tracker.fitAgain(frequencies.data(), 0, fit.expected, fit.lowPass);
        EXPECT_TRUE(sameBits(again.centre, own.centre) && sameBits(again.depth, own.depth))
            << "at " << fit.expected << " through " << fit.lowPass << ": " << again.centre
            << " for " << own.centre;
    }
}

}  // namespace
