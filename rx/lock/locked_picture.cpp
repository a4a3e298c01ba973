#include "rx/lock/locked_picture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostAveraged = 64;

uint8_t byteOf(float grey) {
    return static_cast<uint8_t>(std::lrint(std::clamp(grey, 0.0f, 255.0f)));
}

int wrapped(int line) {
    return (line % kFrameLines + kFrameLines) % kFrameLines;
}

}  // namespace

LockedPicture::LockedPicture() : rows_(2 * kFrameLines * kLockedRowBytes, 0) {
    setAveraging(1);
}

void LockedPicture::setAveraging(int frames) {
    averaging_ = std::clamp(frames, 1, kMostAveraged);
    history_.assign(static_cast<size_t>(averaging_) * kFrameLines * kLineSamples, 0.0f);
    written_.assign(kFrameLines, 0);
}

void LockedPicture::setLine(int line, const float* grey) {
    line = wrapped(line);
    const int slot = written_[line] % averaging_;
    float* lineHistory = &history_[static_cast<size_t>(line) * averaging_ * kLineSamples];
    std::copy(grey, grey + kLineSamples, lineHistory + slot * kLineSamples);
    ++written_[line];
    const int taken = std::min(written_[line], averaging_);
    uint8_t* lower = &rows_[static_cast<size_t>(2 * line) * kLockedRowBytes];
    uint8_t* upper = lower + kLockedRowBytes;
    for (int x = 0; x < kLineSamples; ++x) {
        float sum = 0;
        for (int f = 0; f < taken; ++f) sum += lineHistory[f * kLineSamples + x];
        const uint8_t level = byteOf(sum / static_cast<float>(taken));
        std::fill(lower + 3 * x, lower + 3 * x + 3, level);
        std::fill(upper + 3 * x, upper + 3 * x + 3, level);
    }
}

void LockedPicture::roll(int lines) {
    const int shift = wrapped(lines);
    if (shift == 0) return;
    const size_t lineHistory = static_cast<size_t>(averaging_) * kLineSamples;
    std::rotate(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(shift * lineHistory),
                history_.end());
    std::rotate(written_.begin(), written_.end() - shift, written_.end());
    const size_t lineBytes = 2 * kLockedRowBytes;
    std::rotate(rows_.begin(), rows_.end() - static_cast<std::ptrdiff_t>(shift * lineBytes),
                rows_.end());
}
