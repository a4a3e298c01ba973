// SPDX-License-Identifier: GPL-3.0-or-later
// A card that shows whether a picture kept its shape: a white square in the middle of a grey
// field of any size, and the box around what is white in a picture made from it.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>

namespace shape_card {

inline constexpr int kFieldGrey = 100;

inline QImage card(QSize size, int square) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(kFieldGrey, kFieldGrey, kFieldGrey));
    const int left = (size.width() - square) / 2;
    const int top = (size.height() - square) / 2;
    for (int y = top; y < top + square; ++y) {
        for (int x = left; x < left + square; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
    }
    return image;
}

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double shape() const { return static_cast<double>(width()) / height(); }
};

// The box around the pixels of a width x height picture whose grey level (0..255) is above 200.
inline Box whiteBox(int width, int height, const std::function<int(int x, int y)>& grey) {
    Box box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey(x, y) <= 200) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

}  // namespace shape_card
