// SPDX-License-Identifier: GPL-3.0-or-later
// How the caption is laid out in the picture sent: lines broken at spaces, the callsign's
// first, each glyph's pixels on whole line pairs and inside the picture, the band at the top
// or bottom, and nothing drawn without a callsign or a text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tx/caption.h"
#include "tx/caption_font.h"

namespace {

// The lines the layout holds, top first, rebuilt from its cells.
std::vector<std::string> linesOf(const CaptionLayout& layout) {
    std::map<int, std::string> byRow;
    for (const CaptionCell& cell : layout.cells) byRow[cell.row] += cell.character;
    std::vector<std::string> lines;
    for (const auto& [row, line] : byRow) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(CaptionLayout, LinesBreakAtSpacesAndStayInsideThePicture) {
    struct Case {
        Caption caption;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"DL2XYZ/P", "", CaptionPlace::bottom, CaptionSize::small}, {"DL2X", "YZ/P"}},
        {{"K1ABC", "CQ de 73", CaptionPlace::top, CaptionSize::small},
         {"K1AB", "C", "CQ", "DE", "73"}},
        {{"", "A BB CCC DDDD EEEEE", CaptionPlace::bottom, CaptionSize::small},
         {"A BB", "CCC", "DDDD", "EEEE", "E"}},
        {{"  W1AW  ", "", CaptionPlace::top, CaptionSize::large}, {"W1A", "W"}},
        // The picture holds three large lines and seven small ones.
        {{"", "ONE TWO SIX TEN", CaptionPlace::bottom, CaptionSize::large}, {"ONE", "TWO", "SIX"}},
        {{"", "A B C D E F G H I", CaptionPlace::top, CaptionSize::small},
         {"A B", "C D", "E F", "G H", "I"}},
        {{"", "AAAA BBBB CCCC DDDD EEEE FFFF GGGG HHHH", CaptionPlace::top, CaptionSize::small},
         {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.callsign + "|" + c.caption.text);
        const CaptionLayout layout = layoutCaption(c.caption);
        std::vector<std::string> lines = linesOf(layout);
        for (std::string& line : lines) {
            for (char& character : line) character = static_cast<char>(std::toupper(character));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.bandTop,
                  c.caption.place == CaptionPlace::top ? 0 : kTxRows - layout.bandRows);
        EXPECT_LE(layout.bandRows, kTxRows);
        for (const CaptionCell& cell : layout.cells) {
            EXPECT_GE(cell.column, 0);
            EXPECT_LE(cell.column + kGlyphWidth * cell.pixelColumns, kTxColumns);
            EXPECT_GE(cell.row, layout.bandTop);
            EXPECT_LE(cell.row + kGlyphHeight * cell.pixelRows, layout.bandTop + layout.bandRows);
            // A glyph row never shares a line of the signal with the next.
            EXPECT_EQ(cell.row % 2, 0);
            EXPECT_EQ(cell.pixelRows % 2, 0);
        }
    }
}

TEST(CaptionLayout, DrawingPutsWhiteLettersOnABlackBandAndNothingElse) {
    TxPicture picture;
    for (auto& row : picture.cells) {
        for (int16_t& cell : row) cell = 128;
    }
    const TxPicture untouched = picture;
    drawCaption({}, picture);
    EXPECT_EQ(std::memcmp(&picture, &untouched, sizeof picture), 0);

    const Caption caption{"K1ABC", "", CaptionPlace::top, CaptionSize::small};
    drawCaption(caption, picture);
    const CaptionLayout layout = layoutCaption(caption);
    int lit = 0;
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            const int16_t cell = picture.cells[r][c];
            if (r >= layout.bandTop + layout.bandRows) {
                EXPECT_EQ(cell, 128);
            } else {
                EXPECT_TRUE(cell == 0 || cell == 255);
                lit += cell == 255;
            }
        }
    }
    // K, 1, A, B, C: 14, 10, 18, 20 and 13 font pixels of 4 x 2 cells.
    EXPECT_EQ(lit, (14 + 10 + 18 + 20 + 13) * 8);
}
