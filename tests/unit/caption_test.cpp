// SPDX-License-Identifier: GPL-3.0-or-later
// The callsign and caption drawn into the picture sent stay readable through the signal:
// kora encode draws them, kora decode receives the file with the lock, and the caption's band
// in the received picture matches the one sent, every character best matching its own glyph
// among all the font's.
#include "tx/caption.h"

#include <gtest/gtest.h>

#include <QImage>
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

// What a received picture shows of a caption: how well its band correlates with the band
// sent (at the best shift of a few columns), and each character read as the glyph it best
// matches among all the font's. The band holds nothing but the caption, so the sent band is
// known whatever the picture under it.
struct CaptionRead {
    double bandScore = -1;
    int shift = 0;
    std::string text;
};

CaptionRead readCaption(const GreyPicture& heard, const Caption& caption) {
    TxPicture sent;
    drawCaption(caption, sent);
    const CaptionLayout layout = layoutCaption(caption);
    CaptionRead read;
    const Area band{0, layout.bandTop, kTxColumns, layout.bandRows};
    std::vector<double> bandSent;
    for (int row = band.top; row < band.top + band.rows; row += 2) {
        for (int x = 0; x < kTxColumns; ++x) bandSent.push_back(sentAt(sent, x, row));
    }
    for (int s = -3; s <= 3; ++s) {
        const double score =
            picture_match::normalisedCorrelation(bandSent, heardArea(heard, band, s));
        if (score > read.bandScore) {
            read.bandScore = score;
            read.shift = s;
        }
    }
    for (const CaptionCell& cell : layout.cells) {
        if (cell.character == ' ') continue;
        const Area area = areaOf(cell);
        const std::vector<double> received = heardArea(heard, area, read.shift);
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
        read.text += bestGlyph;
    }
    return read;
}

// The characters of the caption the picture has room for, in capitals.
std::string placedText(const Caption& caption) {
    std::string placed;
    for (const CaptionCell& cell : layoutCaption(caption).cells) {
        if (cell.character != ' ') placed += static_cast<char>(std::toupper(cell.character));
    }
    return placed;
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

        ASSERT_FALSE(layoutCaption(c.caption).cells.empty());
        const CaptionRead read = readCaption(heard, c.caption);
        // The receiver smears each line's tone along it, the more so at the higher rate: the
        // band correlates at 0.88 to 0.94 at 8000 samples/s and 0.79 at 11025.
        EXPECT_GE(read.bandScore, 0.75) << "shift " << read.shift;
        EXPECT_EQ(read.text, placedText(c.caption));
        EXPECT_EQ(placedText(c.caption), c.shown);
    }
}

// The headless station draws the caption into whatever it sends: a picture file, the moving
// test picture, a picture of another shape fitted; received through the loopback cable.
TEST_F(CaptionTest, TheHeadlessStationCaptionsEverySource) {
    QImage wide(200, 60, QImage::Format_RGB32);
    wide.fill(qRgb(220, 220, 220));
    const std::string widePath = folder.file("wide.png");
    ASSERT_TRUE(wide.save(QString::fromStdString(widePath)));
    struct Case {
        std::vector<std::string> source;
        std::vector<std::string> options;
        Caption caption;
    };
    const std::vector<Case> cases = {
        {{picture},
         {"--callsign", "K1ABC"},
         {"K1ABC", "", CaptionPlace::bottom, CaptionSize::small}},
        {{"--source", "test"},
         {"--callsign", "DL2XYZ", "--caption", "HI", "--caption-at", "top"},
         {"DL2XYZ", "HI", CaptionPlace::top, CaptionSize::small}},
        {{widePath, "--fit", "crop"},
         {"--caption", "QRZ?", "--caption-size", "large"},
         {"", "QRZ?", CaptionPlace::bottom, CaptionSize::large}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        const std::string pictures = folder.file("heard");
        std::vector<std::string> args = {"transceive", "-o",          pictures, "--frames",
                                         "3",          "--overwrite", "--quiet"};
        args.insert(args.end(), c.source.begin(), c.source.end());
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandResult result = runKora(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const GreyPicture heard = picture_match::readBmpGrey(pictures + "/frame-00003.bmp");
        ASSERT_EQ(heard.width, 96);
        const CaptionRead read = readCaption(heard, c.caption);
        EXPECT_GE(read.bandScore, 0.75) << "shift " << read.shift;
        EXPECT_EQ(read.text, placedText(c.caption));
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
