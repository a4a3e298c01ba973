// SPDX-License-Identifier: GPL-3.0-or-later
// Subcarrier synthesis: known frames, the line and column order, the untouched right channel,
// and agreement with a plain extended-precision evaluation of every sample.
#include "tx/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/reference/synthesis_reference.h"

namespace {

// Prefills the frames so that a value left unwritten can be told from one written as zero. It lies
// outside the range of -8000 to 8000, so it cannot pass for a subcarrier sample.
constexpr int16_t kMarker = 0x5a5a;

TxPicture filled(int grey) {
    TxPicture picture;
    for (auto& row : picture.cells) {
        for (int16_t& cell : row) cell = static_cast<int16_t>(grey);
    }
    return picture;
}

TxPicture randomPicture(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> grey(0, 255);
    TxPicture picture;
    for (auto& row : picture.cells) {
        for (int16_t& cell : row) cell = static_cast<int16_t>(grey(generator));
    }
    return picture;
}

// The buffer holds a left and a right value for each frame sample, all set to the marker first;
// the right ones should still hold it afterwards.
std::vector<int16_t> synthesised(const TxPicture& picture, int32_t rate) {
    std::vector<int16_t> frames(2 * kFrameSamples, kMarker);
    synthesiseFrame(picture, rate, frames.data());
    return frames;
}

// The first stereo frame whose left sample differs, or -1.
int firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    // Only left samples are compared, so a stray write to the right channel goes unseen here. Both
    // vectors must hold a full frame.
    for (int n = 0; n < kFrameSamples; ++n) {
        if (a[2 * n] != b[2 * n]) return n;
    }
    return -1;
}

TEST(SynthesiseFrame, KnownOpeningSamples) {
    struct Case {
        int grey;
        int32_t rate;
        int16_t samples[7];
    };
    // At 8000 the first three samples are the same for grey 0 and grey 255, and the fourth is the
    // first to differ: the picture's grey starts at frame 3.
    const Case cases[] = {
        {0, 8000, {6472, 7608, 2472, -6083, -7128, 628, 7608}},
        {0, 11025, {5054, 7836, 7093, 1863, -4647, -7963, -5806}},
        {255, 8000, {6472, 7608, 2472, -7628, -2352, 7665, 2232}},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> frames = synthesised(filled(c.grey), c.rate);
        for (int n = 0; n < 7; ++n) {
            EXPECT_EQ(frames[2 * n], c.samples[n])
                << "grey " << c.grey << ", rate " << c.rate << ", frame " << n;
        }
    }
}

TEST(SynthesiseFrame, WritesEveryLeftSampleAndNoRightSample) {
    const TxPicture picture = randomPicture(1);
    // The same picture goes into a buffer of zeros and one of markers. A left sample that was
    // skipped would keep 0 in one and the marker in the other, and so show up without any expected
    // values.
    std::vector<int16_t> zeroed(2 * kFrameSamples, 0);
    synthesiseFrame(picture, 11025, zeroed.data());
    const std::vector<int16_t> marked = synthesised(picture, 11025);
    for (int n = 0; n < kFrameSamples; ++n) {
        ASSERT_EQ(marked[2 * n], zeroed[2 * n]) << "left sample of frame " << n;
        ASSERT_EQ(marked[2 * n + 1], kMarker) << "right sample of frame " << n;
        ASSERT_EQ(zeroed[2 * n + 1], 0) << "right sample of frame " << n;
    }
    // Fails if anything is carried over from one call to the next, such as the phase.
    EXPECT_EQ(synthesised(picture, 11025), marked) << "a second call gives the same frame";
}

// A change in one cell first shows in the sample that carries it; the phase carries it on.
TEST(SynthesiseFrame, LinesRunBottomUpInRowPairsAndRightToLeft) {
    struct Case {
        int row, column, frame;
    };
    // Each pair of rows takes 96 samples, the first three without picture. The frame is 3 + 96 *
    // pair + (92 - column), with pair = (119 - row) / 2 rounded down: row 61, column 46 is pair
    // 29, so 3 + 2784 + 46 = 2833.
    const Case cases[] = {
        {119, 92, 3},   {118, 92, 3},   {119, 0, 95}, {118, 0, 95}, {117, 92, 99},
        {61, 46, 2833}, {60, 46, 2833}, {1, 0, 5759}, {0, 0, 5759},
    };
    const TxPicture base = filled(40);
    const std::vector<int16_t> baseFrames = synthesised(base, 8000);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, since a change left from an earlier case could
        // differ sooner and hide the one under test.
        TxPicture changed = base;
        changed.cells[c.row][c.column] = 200;
        EXPECT_EQ(firstDifference(baseFrames, synthesised(changed, 8000)), c.frame)
            << "row " << c.row << ", column " << c.column;
    }
}

TEST(SynthesiseFrame, APictureSampleDependsOnTheSumOfItsTwoRows) {
    TxPicture upper = filled(100);
    TxPicture lower = filled(100);
    // Rows 119 and 118 share one line. Both pictures sum to 200 there, as 180 + 20 and 20 + 180,
    // so the two frames must match in full.
    upper.cells[119][0] = 180;
    upper.cells[118][0] = 20;
    lower.cells[119][0] = 20;
    lower.cells[118][0] = 180;
    EXPECT_EQ(synthesised(upper, 8000), synthesised(lower, 8000));
}

TEST(SynthesiseFrame, EverySampleEqualsThePlainExtendedPrecisionFrame) {
    const TxPicture pictures[] = {filled(0), filled(255), randomPicture(2), randomPicture(3)};
    for (int32_t rate : {8000, 11025}) {
        for (const TxPicture& picture : pictures) {
            EXPECT_EQ(firstDifference(synthesised(picture, rate),
                                      reference::plainFrame(kMarker, picture, rate)),
                      -1)
                << "rate " << rate;
        }
    }
}

TEST(SynthesiseFrame, GreyLevelsOutsideTheUsualRangeStillFollowTheFormula) {
    TxPicture picture = randomPicture(4);
    // Rows 100 and 101 form one pair, so their sum is -60000, which does not fit in 16 bits;
    // adding the cells as int16_t would wrap.
    picture.cells[100][10] = -30000;
    picture.cells[101][10] = -30000;
    picture.cells[50][70] = 32000;
    EXPECT_EQ(
        firstDifference(synthesised(picture, 8000), reference::plainFrame(kMarker, picture, 8000)),
        -1);
}

}  // namespace
