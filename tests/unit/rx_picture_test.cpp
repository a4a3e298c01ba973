// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/rx_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/reference/rx_picture_reference.h"

namespace {

// Rebuilds pictures from made-up demodulated entries and checks where each entry lands and which
// grey it gets. Line n is painted right to left in row 2n + 1, and the row below it holds the
// average with the line before. Most tests use settings that turn an entry into its own grey
// level, so a byte can be traced back to its entry. One test compares the whole storage with a
// separate reference, and others call the function twice on one picture, because bytes that a call
// does not paint keep their old value.
PictureSettings pictureSettings(int32_t slant, int32_t lineCount = 60, int32_t brightness = 151,
                                int32_t contrast = 590) {
    return {slant, brightness, contrast, lineCount};
}

// Contrast 1 and brightness 50 make a demodulated value its own grey level.
PictureSettings levelSettings(int32_t slant, int32_t lineCount = 60) {
    return pictureSettings(slant, lineCount, 50, 1);
}

// The byte at an offset counted from row 0, column 0; the lead-in is -2 and -1.
uint8_t at(const RxPicture& picture, int64_t offset) {
    return paintedRows(picture)[offset + 2];
}
// The column may exceed the row width, since a long line runs on into the rows above. With 288
// bytes a row, row 3, column 288 is the same byte as row 4, column 0.
uint8_t at(const RxPicture& picture, int64_t row, int64_t column) {
    return at(picture, row * kRxRowBytes + column);
}

// Distinct levels 1..250 for consecutive entries.
std::vector<float> distinctEntries() {
    // Level 0 never occurs, so a zero byte in a new picture means that nothing was painted there.
    // Levels repeat after 250 entries, which is less than a line of 288.
    std::vector<float> entries(80001);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<float>(i % 250 + 1);
    return entries;
}

// Must follow the same formula as distinctEntries: entry 288 gives 288 % 250 + 1 = 39.
int level(int64_t entry) {
    return static_cast<int>(entry % 250 + 1);
}

struct GreyCase {
    float d;
    int32_t contrast;
    int32_t brightness;
    int expected;
};

// The cases fit d * contrast + brightness - 50, rounded and then held to 0..255. NaN, and results
// too large for a 32-bit integer, give 0 even when they are positive.
TEST(RxPicture, GreyLevelRoundsHalvesToEvenAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A contrast of 512 undoes the division exactly, so the first four cases are true halves: 0.5,
    // 1.5, 2.5 and 3.5 give 0, 2, 2 and 4. With brightness INT32_MAX, 50.4 still rounds to
    // INT32_MAX and gives 255, while 50.5 rounds past it and gives 0. The two differ only if the
    // sum is held more precisely than a float allows.
    const GreyCase cases[] = {
        {0.5f / 512, 512, 50, 0}, {1.5f / 512, 512, 50, 2},
        {2.5f / 512, 512, 50, 2}, {3.5f / 512, 512, 50, 4},
        {0.0f, 590, 151, 101},    {254.5f, 1, 50, 254},
        {254.6f, 1, 50, 255},     {300.0f, 1, 50, 255},
        {-0.4f, 1, 50, 0},        {-300.0f, 1, 50, 0},
        {nan, 590, 151, 0},       {1e30f, 590, 151, 0},
        {-1e30f, 590, 151, 0},    {50.4f, 1, INT32_MAX, 255},
        {50.5f, 1, INT32_MAX, 0}, {std::numeric_limits<float>::infinity(), 1, 50, 0},
    };
    for (const GreyCase& c : cases) {
        EXPECT_EQ(greyLevel(c.d, c.contrast, c.brightness), c.expected)
            << c.d << " at contrast " << c.contrast << ", brightness " << c.brightness;
    }
}

struct SlantCase {
    int32_t slant;
    int64_t entriesPerLine;
    int64_t startColumn;
    int64_t endColumn;
};

TEST(RxPicture, SlantSetsEntriesPerLineStartAndEndColumn) {
    // Entries per line are slant / 3 rounded up, and the start column is slant / 3 rounded to
    // nearest. For 863 that is 287.67, so 288 entries start at column 288 and end at 288 - 288 + 1
    // = 1. For 862 it is 287.33, so 288 entries start at 287 and end at 0.
    const SlantCase cases[] = {{850, 284, 283, 0}, {862, 288, 287, 0}, {863, 288, 288, 1},
                               {864, 288, 288, 1}, {865, 289, 288, 0}, {873, 291, 291, 1}};
    const std::vector<float> entries = distinctEntries();
    for (const SlantCase& c : cases) {
        SCOPED_TRACE(c.slant);
        RxPicture picture;
        reconstructRxPicture(picture, entries, levelSettings(c.slant, 2));
        // Line 1, in row 3, starts with entry C at column K and ends with entry 2C - 1 at E.
        const int64_t first = c.entriesPerLine;
        const int64_t last = 2 * c.entriesPerLine - 1;
        EXPECT_EQ(at(picture, 3, c.startColumn), level(first));
        EXPECT_EQ(at(picture, 3, c.startColumn + 1), 0);
        EXPECT_EQ(at(picture, 3, c.startColumn - 1), level(first + 1));
        EXPECT_EQ(at(picture, 3, c.endColumn), level(last));
        EXPECT_EQ(at(picture, 3, c.endColumn + 1), level(last - 1));
    }
}

TEST(RxPicture, StartSettingsLayOutSamplesRightToLeftAndInterpolateBetweenLines) {
    // Three equal entries per input sample, as the demodulator writes them.
    std::vector<float> entries(80001);
    // Neighbouring samples differ by 7 modulo 256, so a picture shifted by one sample is caught.
    auto sampleLevel = [](int64_t sample) { return static_cast<int>((sample * 7) % 256); };
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<float>(sampleLevel(i / 3));
    RxPicture picture;
    reconstructRxPicture(picture, entries, levelSettings(863));
    const uint8_t* rows = paintedRows(picture);
    // Screen rows count from the top while memory starts with the bottom one, hence 119 -
    // screenRow. The index includes the two lead-in bytes, so it is 2 higher than the offset that
    // at() takes.
    auto channel = [&](int screenRow, int x, int c) {
        return rows[(119 - screenRow) * 288 + 3 * x + c];
    };
    // Rounds halves to even in integers: an odd sum adds 1 only when the truncated half is odd. 1
    // and 2 give 1 + 1 = 2, while 2 and 3 stay at 2.
    auto average = [](int a, int b) {
        return (a + b) / 2 + ((a + b) % 2 == 1 && (a + b) / 2 % 2 == 1);
    };

    for (int line = 0; line < 60; ++line) {
        SCOPED_TRACE(line);
        const int screenRow = 118 - 2 * line;
        for (int x = 1; x <= 95; ++x) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(channel(screenRow, x, c), sampleLevel(96 * line + 96 - x)) << x;
                if (line > 0) {
                    ASSERT_EQ(channel(screenRow + 1, x, c),
                              average(sampleLevel(96 * line + 96 - x),
                                      sampleLevel(96 * (line - 1) + 96 - x)))
                        << x;
                }
            }
        }
        EXPECT_EQ(channel(screenRow, 0, 1), sampleLevel(96 * line + 95));
        EXPECT_EQ(channel(screenRow, 0, 2), sampleLevel(96 * line + 95));
        if (line > 0) {
            EXPECT_EQ(channel(screenRow, 0, 0),
                      average(sampleLevel(96 * line), sampleLevel(96 * (line - 1))));
            EXPECT_EQ(channel(screenRow + 1, 0, 0), sampleLevel(96 * (line - 1)));
        }
    }
}

// A zero entry gives 0 * 590 + 151 - 50 = 101.
TEST(RxPicture, ZeroEntriesAtStartSettingsGiveGrey101) {
    RxPicture picture;
    reconstructRxPicture(picture, std::vector<float>(80001, 0.0f), pictureSettings(863));
    const uint8_t* rows = paintedRows(picture);
    for (int screenRow = 0; screenRow <= 118; ++screenRow) {
        const uint8_t* row = rows + (119 - screenRow) * 288;
        // Byte 0 of screen row 118 still belongs to the averaged bottom row because of the two
        // lead-in bytes, so it is left out here and checked after the loop.
        for (int byte = screenRow == 118 ? 1 : 0; byte < 288; ++byte) {
            ASSERT_EQ(row[byte], 101) << "screen row " << screenRow << ", byte " << byte;
        }
    }
    // The average of 101 and 0 is 50.5, which rounds to the even 50.
    EXPECT_EQ(rows[288], 50);
    // The bottom row averages line 0 with the zeros standing in for the row below it.
    for (int column = 1; column <= 285; ++column) ASSERT_EQ(at(picture, 0, column), 50) << column;
}

struct HalfCase {
    int lower;
    int upper;
    int expected;
};

TEST(RxPicture, RowBetweenTwoLinesIsTheirAverageWithHalvesToEven) {
    const HalfCase cases[] = {{1, 2, 2},     {2, 3, 2}, {0, 255, 128},
                              {255, 0, 128}, {3, 4, 4}, {10, 20, 15}};
    for (const HalfCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << " and " << c.upper);
        std::vector<float> entries(80001, static_cast<float>(c.upper));
        std::fill(entries.begin(), entries.begin() + 288, static_cast<float>(c.lower));
        RxPicture picture;
        reconstructRxPicture(picture, entries, levelSettings(863, 2));
        for (int column = 1; column <= 285; ++column) {
            ASSERT_EQ(at(picture, 2, column), c.expected) << column;
        }
    }
}

TEST(RxPicture, MatchesTheStepByStepReconstruction) {
    std::vector<float> entries(80001);
    uint32_t seed = 7;
    // The fixed seed makes each run use the same values. Unsigned arithmetic wraps by definition,
    // and the shift drops the low bits, which vary least in such a generator.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (float& e : entries) e = static_cast<float>(next() % 1300) / 1000.0f - 0.5f;
    // These two reach the grey conversion's out-of-range path inside a full picture.
    entries[1234] = std::numeric_limits<float>::quiet_NaN();
    entries[4321] = 1e30f;

    // Small slants, the slider range, and slants whose lines reach two rows further up.
    std::vector<int32_t> slants = {1, 2, 3, 4, 5, 6, 7, 1000, 1730, 2600, kMaxSlant};
    for (int32_t slant = 850; slant <= 873; ++slant) slants.push_back(slant);
    for (int32_t slant : slants) {
        SCOPED_TRACE(slant);
        RxPicture picture;
        // Slant 0 paints nothing but gives the storage its size, so the noise below has somewhere
        // to go.
        reconstructRxPicture(picture, {}, pictureSettings(0));
        for (size_t i = kRxGuardBytes; i < picture.storage.size(); ++i) {
            picture.storage[i] = static_cast<uint8_t>(next());
        }
        // Copied after the noise and before either painting, so both start from the same bytes. A
        // byte that only one of them writes then shows up as a difference.
        std::vector<uint8_t> expected = picture.storage;
        const PictureSettings state = pictureSettings(slant, 60, 100, 300);
        reference::reconstructStepByStep(expected, entries, state);
        reconstructRxPicture(picture, entries, state);
        ASSERT_EQ(picture.storage, expected);
    }
}

TEST(RxPicture, SlantsWithEqualEntriesPerLineShiftByTheStartColumn) {
    const std::vector<float> entries = distinctEntries();
    RxPicture at862, at863, at864;
    reconstructRxPicture(at862, entries, levelSettings(862));
    reconstructRxPicture(at863, entries, levelSettings(863));
    reconstructRxPicture(at864, entries, levelSettings(864));
    EXPECT_EQ(at863.storage, at864.storage);
    EXPECT_NE(at862.storage, at863.storage);
    // All three slants have 288 entries a line, but 862 starts at column 287 and the others at
    // 288. Averaged rows shift along with the lines, so each row can be compared.
    for (int row = 1; row <= 119; ++row) {
        for (int column = 1; column <= 284; ++column) {
            ASSERT_EQ(at(at862, row, column), at(at863, row, column + 1)) << row << ", " << column;
        }
    }
}

TEST(RxPicture, SlantAtOrBelowZeroLeavesThePictureAlone) {
    RxPicture picture;
    reconstructRxPicture(picture, std::vector<float>(80001, 0.0f), pictureSettings(0));
    EXPECT_EQ(picture.storage, std::vector<uint8_t>(picture.storage.size(), 0));
    // Even without a painted line there must be rows to show.
    ASSERT_NE(paintedRows(picture), nullptr);

    reconstructRxPicture(picture, distinctEntries(), levelSettings(863));
    const std::vector<uint8_t> before = picture.storage;
    for (int32_t slant : {0, -1, -863, INT32_MIN}) {
        // Level 7 would be visible if even one line were painted over the earlier picture.
        reconstructRxPicture(picture, std::vector<float>(80001, 7.0f), levelSettings(slant));
        EXPECT_EQ(picture.storage, before) << slant;
    }
}

TEST(RxPicture, LoweringSlantFrom873To850KeepsColumns284And285) {
    RxPicture picture;
    reconstructRxPicture(picture, std::vector<float>(80001, 200.0f), levelSettings(873));
    // The last line starts at row 119, column 291, which is row 120, column 3. Nothing may be
    // painted beyond that byte.
    for (int row = 121; row < kRxRows; ++row) {
        for (int column = 0; column < kRxRowBytes; ++column) {
            ASSERT_EQ(at(picture, row, column), 0) << row << ", " << column;
        }
    }
    for (int column = 4; column < kRxRowBytes; ++column) ASSERT_EQ(at(picture, 120, column), 0);

    // Lines now start at column 283 and the call does not clear the picture first, so columns 284
    // and 285 keep the 200 of the wider lines.
    reconstructRxPicture(picture, std::vector<float>(80001, 100.0f), levelSettings(850));
    for (int row = 1; row <= 119; ++row) {
        EXPECT_EQ(at(picture, row, 283), 100) << row;
        EXPECT_EQ(at(picture, row, 284), 200) << row;
        EXPECT_EQ(at(picture, row, 285), 200) << row;
    }

    // In a new picture the same columns are 0, which shows that the 200 above came from the
    // earlier call.
    RxPicture fresh;
    reconstructRxPicture(fresh, std::vector<float>(80001, 100.0f), levelSettings(850));
    for (int row = 0; row <= 119; ++row) {
        EXPECT_EQ(at(fresh, row, 284), 0) << row;
        EXPECT_EQ(at(fresh, row, 285), 0) << row;
    }
}

TEST(RxPicture, LargestSlantStaysInsideAndLargerOnesStopAtTheLastWholeLine) {
    const std::vector<float> entries = distinctEntries();
    RxPicture picture;
    // 60 lines of 1333 entries take 79980 of the 80001, so the last line still fits.
    reconstructRxPicture(picture, entries, levelSettings(kMaxSlant));
    // Line 59 starts with entry 59 * 1333 at row 119, column 1333.
    EXPECT_EQ(at(picture, 119, 1333), level(59 * 1333));

    // 60 lines of 1334 entries need more than the array holds: the last one is left out.
    RxPicture beyond;
    reconstructRxPicture(beyond, entries, levelSettings(kMaxSlant + 3));
    EXPECT_EQ(at(beyond, 117, 1334), level(58 * 1334));
    EXPECT_EQ(at(beyond, 119, 1334), 0);

    // The extremes are a huge slant, a huge line count, and a single line of 200000 entries that
    // is longer than the whole array. The storage must not grow for any of them.
    for (const PictureSettings& state :
         {levelSettings(INT32_MAX), levelSettings(863, INT32_MAX), levelSettings(600000, 1)}) {
        RxPicture huge;
        reconstructRxPicture(huge, entries, state);
        EXPECT_EQ(huge.storage.size(), picture.storage.size());
    }
}

}  // namespace
