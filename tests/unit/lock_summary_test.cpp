// SPDX-License-Identifier: GPL-3.0-or-later
// What the receive commands' summary and picture lines say of the lock's mistuning: its figure
// on a wide path, and that it was not read on one through a narrow SSB filter.
#include "headless/lock_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/impaired_signal.h"
#include "tests/support/test_picture.h"

namespace {

struct SummaryCase {
    const char* name;
    double bandLow, bandHigh;  // an SSB filter's pass band, or none
    const char* tuning;        // what stands for the mistuning
    const char* notShown;
};

class LockSummaryTuning : public testing::TestWithParam<SummaryCase> {};

TEST_P(LockSummaryTuning, SaysWhetherTheMistuningWasRead) {
    const SummaryCase& c = GetParam();
    TxPicture card;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) card.cells[y][x] = testPictureLevel(x, y);
    }
    impaired::Path path;
    path.tuningHz = 30;
    path.radioBand = c.bandHigh > 0;
    path.bandLow = c.bandLow;
    path.bandHigh = c.bandHigh;
    const std::vector<uint8_t> samples = impaired::record(card, {{0, 5, 0}}, path);
    LineLockReceiver receiver(kLowRate, true);
    receiver.receive(samples.data(), samples.size());

    const std::string summary = lockSummary(&receiver, kFrameSamples);
    const std::string line = pictureLine(0, "frame-00001.bmp", &receiver);
    for (const std::string& text : {summary, line}) {
        EXPECT_NE(text.find(c.tuning), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notShown), std::string::npos) << text;
        EXPECT_NE(text.find(", SNR "), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LockSummaryTuning,
    testing::Values(SummaryCase{"Wide", 0, 0, ", tuning +", "narrow band"},
                    SummaryCase{"Ssb1800", 400, 2200, ", narrow band, tuning not read,", " Hz"}),
    [](const testing::TestParamInfo<SummaryCase>& param) { return std::string(param.param.name); });

}  // namespace
