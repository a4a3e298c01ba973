// SPDX-License-Identifier: GPL-3.0-or-later
// The names of numbered frame pictures: five digits as always up to 99,999, and beyond that
// names that still sort in number order.
#include "files/frame_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(FrameFileNames, KeepFiveDigitsAndSortInNumberOrderAtAnyCount) {
    EXPECT_EQ(frameFileName(1), "frame-00001.bmp");
    EXPECT_EQ(frameFileName(99999), "frame-99999.bmp");
    EXPECT_EQ(frameFileName(100000), "frame-a100000.bmp");
    EXPECT_EQ(frameFileName(1000000), "frame-b1000000.bmp");

    const std::vector<int64_t> numbers = {1,       9,        10,        99,        100,    9999,
                                          10000,   99999,    100000,    100001,    999999, 1000000,
                                          9999999, 10000000, 123456789, 2147483647};
    std::vector<std::string> names;
    for (int64_t n : numbers) names.push_back(frameFileName(n));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}
