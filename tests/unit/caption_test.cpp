// SPDX-License-Identifier: GPL-3.0-or-later
// The callsign and caption drawn into the picture sent stay readable through the signal:
// kora encode draws them, kora decode receives the file with the lock, and the caption's band
// in the received picture matches the one sent, every character best matching its own glyph
// among all the font's.
#include "tx/caption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/kora_process.h"
#include "tests/support/picture_match.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tx/caption_font.h"

namespace {

using picture_match::GreyPicture;

// The mean of a received line's two rows at column x, for the sent picture's row pair of row.
double heardAt(const GreyPicture& heard, int x, int row) {
    const int top = row / 2 * 2;
    return (heard.at(x, top) + heard.at(x, top + 1)) / 2;
}

double sentAt(const TxPicture& sent, int x, int row) {
    const int top = row / 2 * 2;
    return (sent.cells[top][x] + sent.cells[top + 1][x]) / 2.0;
}

// A character's area, with half the gap either side of it, received and as drawn for glyph.
struct Area {
    int left, top, columns, rows;
};

Area areaOf(const CaptionCell& cell) {
    const int margin = cell.pixelColumns / 2;
    return {std::max(0, cell.column - margin), cell.row,
            kGlyphWidth * cell.pixelColumns + 2 * margin, kGlyphHeight * cell.pixelRows};
}

std::vector<double> heardArea(const GreyPicture& heard, const Area& area, int shift) {
    std::vector<double> values;
    for (int row = area.top; row < area.top + area.rows; row += 2) {
        for (int x = area.left; x < std::min(area.left + area.columns, kTxColumns); ++x) {
            values.push_back(heardAt(heard, std::clamp(x + shift, 0, heard.width - 1), row));
        }
    }
    return values;
}

std::vector<double> glyphArea(char glyph, const CaptionCell& cell, const Area& area) {
    std::vector<double> values;
    for (int row = area.top; row < area.top + area.rows; row += 2) {
        for (int x = area.left; x < std::min(area.left + area.columns, kTxColumns); ++x) {
            const int gx = x - cell.column;
            const bool lit = gx >= 0 && glyphPixel(glyph, gx / cell.pixelColumns,
                                                   (row - cell.row) / cell.pixelRows);
            values.push_back(lit ? 255 : 0);
        }
    }
    return values;
}

class CaptionTest : public ::testing::Test {
  protected:
    void SetUp() override { writeTestPicture(picture); }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
};

}  // namespace

TEST_F(CaptionTest, TheReceivedCaptionReadsAsSent) {
    struct Case {
        std::vector<std::string> options;
        Caption caption;
        std::string shown;  // the characters the picture has room for, in order
    };
    const std::vector<Case> cases = {
        {{"--callsign", "DL2XYZ/P", "--caption", "CQ de 73"},
         {"DL2XYZ/P", "CQ de 73", CaptionPlace::bottom, CaptionSize::small},
         "DL2XYZ/PCQDE73"},
        {{"--callsign", "K1ABC", "--caption-at", "top", "--rate", "11025"},
         {"K1ABC", "", CaptionPlace::top, CaptionSize::small},
         "K1ABC"},
        {{"--callsign", "9A1A", "--caption", "QRZ?", "--caption-size", "large"},
         {"9A1A", "QRZ?", CaptionPlace::bottom, CaptionSize::large},
         "9A1AQRZ"},
        {{"--caption", "JUMP 0815 WAVE", "--caption-at", "top", "--caption-size", "small"},
         {"", "JUMP 0815 WAVE", CaptionPlace::top, CaptionSize::small},
         "JUMP0815WAVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        const std::string sound = folder.file("caption.wav");
        const std::string pictures = folder.file("received");
        std::vector<std::string> encode = {"encode", picture, "-o", sound, "--frames", "2"};
        encode.insert(encode.end(), c.options.begin(), c.options.end());
        const CommandResult encoded = runKora(encode);
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        const CommandResult decoded = runKora({"decode", sound, "-o", pictures, "--overwrite"});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        const GreyPicture heard = picture_match::readBmpGrey(pictures + "/frame-00002.bmp");
        ASSERT_EQ(heard.width, 96);

        TxPicture sent;
        std::string error;
        ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
        drawCaption(c.caption, sent);
        const CaptionLayout layout = layoutCaption(c.caption);
        ASSERT_FALSE(layout.cells.empty());

        // The band, received where it was sent within a few columns.
        const Area band{0, layout.bandTop, kTxColumns, layout.bandRows};
        std::vector<double> bandSent;
        for (int row = band.top; row < band.top + band.rows; row += 2) {
            for (int x = 0; x < kTxColumns; ++x) bandSent.push_back(sentAt(sent, x, row));
        }
        double best = -1;
        int shift = 0;
        for (int s = -3; s <= 3; ++s) {
            const double score =
                picture_match::normalisedCorrelation(bandSent, heardArea(heard, band, s));
            if (score > best) {
                best = score;
                shift = s;
            }
        }
        // The receiver smears each line's tone along it, the more so at the higher rate: the
        // band correlates at 0.88 to 0.94 at 8000 samples/s and 0.79 at 11025.
        EXPECT_GE(best, 0.75) << "shift " << shift;

        std::string read;
        for (const CaptionCell& cell : layout.cells) {
            if (cell.character == ' ') continue;
            const Area area = areaOf(cell);
            const std::vector<double> received = heardArea(heard, area, shift);
            char bestGlyph = '\0';
            double bestScore = -2;
            for (char glyph : captionCharacters()) {
                if (glyph == ' ') continue;
                const double score =
                    picture_match::normalisedCorrelation(received, glyphArea(glyph, cell, area));
                if (score > bestScore) {
                    bestScore = score;
                    bestGlyph = glyph;
                }
            }
            read += bestGlyph;
        }
        std::string placed;
        for (const CaptionCell& cell : layout.cells) {
            if (cell.character != ' ') placed += static_cast<char>(std::toupper(cell.character));
        }
        EXPECT_EQ(read, placed);
        EXPECT_EQ(placed, c.shown);
    }
}

TEST_F(CaptionTest, CaptionsTheFontCannotDrawAreRefused) {
    const std::string sound = folder.file("refused.wav");
    const std::vector<std::vector<std::string>> cases = {
        {"--caption", "snake_case"},
        {"--callsign", "K1ABC", "--caption-at", "middle"},
        {"--callsign", "K1ABC", "--caption-size", "huge"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args = {"encode", picture, "-o", sound};
        args.insert(args.end(), options.begin(), options.end());
        const CommandResult result = runKora(args);
        EXPECT_EQ(result.status, 2) << options.back();
        EXPECT_NE(result.err.find(options.back()), std::string::npos) << result.err;
    }
}
