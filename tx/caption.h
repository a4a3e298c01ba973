// SPDX-License-Identifier: GPL-3.0-or-later
// The station's callsign and an optional caption drawn into the picture sent: white letters of
// the caption font on a black band across the picture, at its top or bottom, the callsign's
// lines first and the caption's after them, each line centred, broken at spaces (a word longer
// than a line within it), and as many lines as the picture holds. A font pixel spans whole
// pairs of rows, the two rows one line of the signal carries, so that no letter is smeared
// between lines, and several columns, as the receiver resolves no finer along a line.
// Pure: no I/O.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tx/tx_picture.h"

enum class CaptionPlace { top, bottom };
// small: a font pixel is 4 columns by 2 rows, 4 characters to a line, 7 lines; large: 5
// columns by 4 rows, 3 characters to a line, 3 lines.
enum class CaptionSize { small, large };

struct Caption {
    std::string callsign;
    std::string text;
    CaptionPlace place = CaptionPlace::bottom;
    CaptionSize size = CaptionSize::small;
};

// Where one character's glyph is drawn: its top left cell and the cells a font pixel covers.
struct CaptionCell {
    char character = ' ';
    int column = 0;
    int row = 0;
    int pixelColumns = 1;
    int pixelRows = 2;
};

struct CaptionLayout {
    int bandTop = 0;
    int bandRows = 0;  // 0: nothing is drawn
    std::vector<CaptionCell> cells;
};

// The characters a line of the size holds.
int captionLineCharacters(CaptionSize size);
CaptionLayout layoutCaption(const Caption& caption);
// Calls paint for every cell the caption covers with its grey level (the band's 0, a letter's
// 255), band first, row 0 at the top; drawCaption and the picture composed in colour share it.
void paintCaption(const Caption& caption,
                  const std::function<void(int row, int column, int16_t level)>& paint);
void drawCaption(const Caption& caption, TxPicture& picture);
