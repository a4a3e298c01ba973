// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/caption.h"

#include <algorithm>

#include "tx/caption_font.h"

namespace {

// Draws a caption in three stages: the texts are wrapped into lines that fit the picture's width,
// the lines are placed as glyph cells inside a band, and band and letters are handed cell by cell
// to a callback. layoutCaption settles all the geometry and paintCaption only walks it, so another
// drawing target needs no more than its own callback, as drawCaption shows for a TxPicture.
// Nothing is kept between calls.
constexpr int16_t kBandLevel = 0;
constexpr int16_t kLetterLevel = 255;

struct Scale {
    int pixelColumns;
    int pixelRows;
};

Scale scaleOf(CaptionSize size) {
    return size == CaptionSize::small ? Scale{4, 2} : Scale{5, 4};
}

// A font pixel's width of band between characters: the receiver smears a line's tone over
// several columns, so narrower strokes and gaps would run together.
int pitchOf(const Scale& scale) {
    // At the small size (5 + 1) * 4 = 24 columns from one character to the next.
    return (kGlyphWidth + 1) * scale.pixelColumns;
}

// text broken into lines of at most width characters: at spaces where it can, within a word
// where one is longer than a line.
void wrapInto(const std::string& text, int width, std::vector<std::string>& lines) {
    // With a width of 4, "AB CDEFGH" becomes "AB", "CDEF" and "GH". Runs of spaces count as one.
    // The width must be at least 1, or a word would never get shorter and the loop would not end.
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            const auto used = static_cast<int>(line.size());
            // One character is set aside for the joining space. Without the clamp a full line
            // would give -1, which as a size_t is a huge room.
            const auto room =
                static_cast<size_t>(line.empty() ? width : std::max(0, width - used - 1));
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (line.empty()) {
                lines.push_back(word.substr(0, room));
                word.erase(0, room);
            } else {
                // The word is kept and tried again on the fresh line, where it is either placed or
                // cut.
                lines.push_back(line);
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace

int captionLineCharacters(CaptionSize size) {
    const Scale scale = scaleOf(size);
    // The last character needs no gap after it, so one gap is added to the width: (93 + 4) / 24 =
    // 4 characters, where 93 / 24 would give 3.
    return (kTxColumns + scale.pixelColumns) / pitchOf(scale);
}

CaptionLayout layoutCaption(const Caption& caption) {
    std::vector<std::string> lines;
    for (const std::string* text : {&caption.callsign, &caption.text}) {
        // Wrapping each text by itself keeps the callsign and the caption from sharing a line.
        wrapInto(*text, captionLineCharacters(caption.size), lines);
    }
    CaptionLayout layout;
    if (lines.empty()) return layout;
    const Scale scale = scaleOf(caption.size);
    const int pitch = pitchOf(scale);
    const int glyphRows = kGlyphHeight * scale.pixelRows;
    // A font pixel's height of band above, below and between the lines.
    const int gap = scale.pixelRows;
    // Lines that do not fit are dropped from the end, so the callsign goes last. Small: (120 - 2)
    // / (14 + 2) = 7 lines; large: (120 - 4) / (28 + 4) = 3.
    const int count = std::min(static_cast<int>(lines.size()), (kTxRows - gap) / (glyphRows + gap));
    layout.bandRows = gap + count * (glyphRows + gap);
    layout.bandTop = caption.place == CaptionPlace::top ? 0 : kTxRows - layout.bandRows;
    for (int n = 0; n < count; ++n) {
        const std::string& line = lines[static_cast<size_t>(n)];
        // The gap after the last character is taken off so that the visible letters are centred:
        // four small ones span 4 * 24 - 4 = 92 columns.
        const int width = static_cast<int>(line.size()) * pitch - scale.pixelColumns;
        const int left = (kTxColumns - width) / 2;
        const int top = layout.bandTop + gap + n * (glyphRows + gap);
        for (size_t i = 0; i < line.size(); ++i) {
            layout.cells.push_back({line[i], left + static_cast<int>(i) * pitch, top,
                                    scale.pixelColumns, scale.pixelRows});
        }
    }
    return layout;
}

void paintCaption(const Caption& caption,
                  const std::function<void(int row, int column, int16_t level)>& paint) {
    // The band must come first, as the letters overwrite its cells.
    const CaptionLayout layout = layoutCaption(caption);
    for (int r = layout.bandTop; r < layout.bandTop + layout.bandRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) paint(r, c, kBandLevel);
    }
    for (const CaptionCell& cell : layout.cells) {
        for (int y = 0; y < kGlyphHeight * cell.pixelRows; ++y) {
            for (int x = 0; x < kGlyphWidth * cell.pixelColumns; ++x) {
                // Integer division maps each block of cells back to its one font pixel.
                if (glyphPixel(cell.character, x / cell.pixelColumns, y / cell.pixelRows)) {
                    paint(cell.row + y, cell.column + x, kLetterLevel);
                }
            }
        }
    }
}

void drawCaption(const Caption& caption, TxPicture& picture) {
    paintCaption(caption, [&picture](int row, int column, int16_t level) {
        picture.cells[row][column] = level;
    });
}
