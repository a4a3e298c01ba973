// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing a received picture (a BMP file or a window copy, in grey) with the picture that
// was sent, by normalised correlation. The receiver's lines start wherever its free-running
// frame began, so the two are aligned first: both are laid out as the 60 lines of 96 sample
// positions that a frame carries, and the circular shift of the received frame that
// correlates best is taken. Only the central area is compared, so that the sync positions and
// the picture's edges do not count.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tx/tx_picture.h"

namespace picture_match {

inline constexpr int kLines = 60;
inline constexpr int kPositions = 96;

// Grey levels of a picture, top row first.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<double> cells;
    double at(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

// A picture of bottom-up BGR rows (a window copy or a BMP file's pixels) in grey.
inline GreyPicture greyOfBottomUp(int width, int height, int rowBytes, const uint8_t* bytes) {
    GreyPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bytes + static_cast<size_t>(rowBytes) * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            picture.cells.push_back(0.114 * row[3 * x] + 0.587 * row[3 * x + 1] +
                                    0.299 * row[3 * x + 2]);
        }
    }
    return picture;
}

// A 24-bit bottom-up BMP file in grey; empty when unreadable.
inline GreyPicture readBmpGrey(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    const uint32_t offset = le32(bytes, 10);
    const int width = static_cast<int>(le32(bytes, 18));
    const int height = static_cast<int>(le32(bytes, 22));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return {};
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    if (bytes.size() < offset + static_cast<size_t>(rowBytes) * height) return {};
    return greyOfBottomUp(width, height, rowBytes, bytes.data() + offset);
}

// The frame's lines as sent: line k carries the sum of rows 2k and 2k + 1 in positions 0..92;
// positions 93..95 are sync.
inline std::vector<double> sentLines(const TxPicture& picture) {
    std::vector<double> lines(kLines * kPositions, 0.0);
    for (int k = 0; k < kLines; ++k) {
        for (int c = 0; c < kTxColumns; ++c) {
            lines[k * kPositions + c] = picture.cells[2 * k][c] + picture.cells[2 * k + 1][c];
        }
    }
    return lines;
}

// The received picture's 120 rows of 96 pixels as 60 lines, each the mean of two rows.
inline std::vector<double> receivedLines(const GreyPicture& picture) {
    std::vector<double> lines(kLines * kPositions, 0.0);
    for (int k = 0; k < kLines; ++k) {
        for (int c = 0; c < kPositions; ++c) {
            lines[k * kPositions + c] = (picture.at(c, 2 * k) + picture.at(c, 2 * k + 1)) / 2;
        }
    }
    return lines;
}

// The normalised correlation of two equally long sequences; 0 when either is flat.
inline double normalisedCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sumA += a[i];
        sumB += b[i];
        sumAA += a[i] * a[i];
        sumBB += b[i] * b[i];
        sumAB += a[i] * b[i];
    }
    const double n = static_cast<double>(a.size());
    const double covariance = sumAB - sumA * sumB / n;
    const double spread = std::sqrt((sumAA - sumA * sumA / n) * (sumBB - sumB * sumB / n));
    return spread > 0 ? covariance / spread : 0;
}

// The best normalised correlation between the sent picture's central area and the received
// frame over all circular shifts of the received frame; -1 when the picture is not 96 x 120.
inline double alignedCorrelation(const GreyPicture& received, const TxPicture& sent) {
    if (received.width != kPositions || received.height != 2 * kLines) return -1;
    const std::vector<double> reference = sentLines(sent);
    const std::vector<double> heard = receivedLines(received);
    std::vector<int> central;
    for (int k = 5; k < kLines - 5; ++k) {
        for (int c = 8; c < kTxColumns - 8; ++c) central.push_back(k * kPositions + c);
    }
    std::vector<double> sentArea, heardArea(central.size());
    for (int i : central) sentArea.push_back(reference[i]);
    const int total = kLines * kPositions;
    double best = -1;
    for (int shift = 0; shift < total; ++shift) {
        for (size_t j = 0; j < central.size(); ++j) {
            heardArea[j] = heard[(central[j] + shift) % total];
        }
        best = std::max(best, normalisedCorrelation(sentArea, heardArea));
    }
    return best;
}

// The correlation of the received picture as it is shown with the sent picture: screen line k,
// pixel x against the sent picture's line k, column x, over the central area. Only a roll by
// whole lines is allowed (the signal carries no frame start), and only when asked for; the
// roll that fits best goes to bestRoll.
inline double shownCorrelation(const GreyPicture& received, const TxPicture& sent, bool allowRoll,
                               int* bestRoll = nullptr) {
    if (received.width != kPositions || received.height != 2 * kLines) return -1;
    const std::vector<double> reference = sentLines(sent);
    const std::vector<double> heard = receivedLines(received);
    double best = -2;
    for (int roll = 0; roll < (allowRoll ? kLines : 1); ++roll) {
        std::vector<double> sentArea, heardArea;
        for (int k = 5; k < kLines - 5; ++k) {
            for (int c = 8; c < kTxColumns - 8; ++c) {
                sentArea.push_back(reference[((k + roll) % kLines) * kPositions + c]);
                heardArea.push_back(heard[k * kPositions + c]);
            }
        }
        const double score = normalisedCorrelation(sentArea, heardArea);
        if (score > best) {
            best = score;
            if (bestRoll) *bestRoll = roll;
        }
    }
    return best;
}

// How far the received picture stands to the right of the sent one, in pixels with a fraction:
// the shift of whole pixels (within +-4) whose correlation over the central area is best,
// refined by a parabola through its neighbours. Lines as shown, rolled by `roll` lines.
inline double horizontalShift(const GreyPicture& received, const TxPicture& sent, int roll = 0) {
    const std::vector<double> reference = sentLines(sent);
    const std::vector<double> heard = receivedLines(received);
    constexpr int kReach = 4;
    double scores[2 * kReach + 1];
    for (int shift = -kReach; shift <= kReach; ++shift) {
        std::vector<double> sentArea, heardArea;
        for (int k = 5; k < kLines - 5; ++k) {
            for (int c = 8; c < kTxColumns - 8; ++c) {
                sentArea.push_back(reference[((k + roll) % kLines) * kPositions + c]);
                heardArea.push_back(heard[k * kPositions + c + shift]);
            }
        }
        scores[shift + kReach] = normalisedCorrelation(sentArea, heardArea);
    }
    int best = 0;
    for (int shift = -kReach + 1; shift < kReach; ++shift) {
        if (scores[shift + kReach] > scores[best + kReach]) best = shift;
    }
    const double before = scores[best + kReach - 1], centre = scores[best + kReach],
                 after = scores[best + kReach + 1];
    const double curvature = before - 2 * centre + after;
    return best + (curvature < 0 ? 0.5 * (before - after) / curvature : 0.0);
}

// 120 rows of 288 bytes, bottom row first, as a picture.
inline GreyPicture greyOfRows(const uint8_t* bottomUpRows) {
    return greyOfBottomUp(kPositions, 2 * kLines, 3 * kPositions, bottomUpRows);
}

// The same for a received BMP file.
inline double alignedCorrelation(const std::string& bmpPath, const TxPicture& sent) {
    return alignedCorrelation(readBmpGrey(bmpPath), sent);
}

}  // namespace picture_match
