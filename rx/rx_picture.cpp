// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/rx_picture.h"

#include <algorithm>

namespace {

constexpr int64_t kPictureBytes = int64_t{kRxRows} * kRxRowBytes;
constexpr size_t kStorageBytes = kRxGuardBytes + kRxLeadInBytes + kPictureBytes;

// x = contrast * d + brightness - 50, exact in double for the operator's ranges.
uint8_t levelOf(double x) {
    // NaN fails both comparisons; values that round to 2^31 or more give 0 as well.
    const double valid = x >= 0.0 && x < 2147483647.5 ? x : 0.0;
    const double clamped = valid > 255.0 ? 255.0 : valid;
    const unsigned whole = static_cast<unsigned>(clamped);
    const double fraction = clamped - whole;
    const unsigned up = (fraction > 0.5) | ((fraction == 0.5) & whole);
    return static_cast<uint8_t>(whole + up);
}

// Average of two bytes, a half going to the even neighbour.
uint8_t evenAverage(unsigned a, unsigned b) {
    const unsigned sum = a + b;
    const unsigned half = sum >> 1;
    return static_cast<uint8_t>(half + (sum & half & 1u));
}

}  // namespace

uint8_t greyLevel(float d, int32_t contrast, int32_t brightness) {
    return levelOf(contrast * static_cast<double>(d) + (static_cast<double>(brightness) - 50.0));
}

// Each entry is written at three consecutive columns of its line's row, from column K leftward,
// and each such column of the row below becomes the average with the line two rows down; later
// writes overwrite earlier ones. Only the last write to a column survives, so one sweep from
// column K down to E - 2 does the same: column j keeps entry K - j (the last entry for E - 1 and
// E - 2), and the row below the average of that level with what stood two rows down before the
// line. Where the rows overlap through columns beyond 0..287, the sweep's order keeps the
// surviving write and reads the bytes two rows down before they are overwritten.
void reconstructRxPicture(RxPicture& picture, const std::vector<float>& demodBuffer,
                          const PictureSettings& settings) {
    if (picture.storage.empty()) picture.storage.assign(kStorageBytes, 0);
    const int64_t slant = settings.slant;
    if (slant <= 0) return;
    const int64_t entriesPerLine = demodEntriesPerLine(slant);
    const int64_t startColumn = (slant + 1) / 3;
    const int64_t endColumn = startColumn - entriesPerLine + 1;

    // Line L is written into row 2L + 1 up to column startColumn from entries
    // L * entriesPerLine onward; lines that would reach beyond either array are left out.
    int64_t lines = std::max<int64_t>(0, settings.lineCount);
    lines = std::min<int64_t>(lines, static_cast<int64_t>(demodBuffer.size()) / entriesPerLine);
    const int64_t lastRowReached = (kPictureBytes - 1 - startColumn) / kRxRowBytes;
    lines = startColumn >= kPictureBytes ? 0 : std::min(lines, (lastRowReached + 1) / 2);

    const double contrast = settings.contrast;
    const double offset = static_cast<double>(settings.brightness) - 50.0;
    uint8_t* origin = picture.storage.data() + kRxGuardBytes + kRxLeadInBytes;
    for (int64_t line = 0; line < lines; ++line) {
        uint8_t* row = origin + (2 * line + 1) * kRxRowBytes;
        uint8_t* between = row - kRxRowBytes;
        const uint8_t* twoDown = row - 2 * kRxRowBytes;
        const float* entry = demodBuffer.data() + line * entriesPerLine;
        uint8_t level = 0;
        for (int64_t j = startColumn; j >= endColumn; --j) {
            level = levelOf(contrast * entry[startColumn - j] + offset);
            between[j] = evenAverage(level, twoDown[j]);
            row[j] = level;
        }
        for (int64_t j = endColumn - 1; j >= endColumn - 2; --j) {
            between[j] = evenAverage(level, twoDown[j]);
            row[j] = level;
        }
    }
}

const uint8_t* paintedRows(const RxPicture& picture) {
    if (picture.storage.empty()) return nullptr;
    return picture.storage.data() + kRxGuardBytes;
}
