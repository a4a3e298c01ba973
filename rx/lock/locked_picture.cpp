// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/locked_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rx/lock/demodulator_kernels.h"

namespace {

// Bounds the history: 64 frames of 60 lines of 96 floats is 368640 values.
constexpr int kMostAveraged = 64;

// C++ remainders keep the sign, hence the second step: -1 gives -1, then 59.
int wrapped(int line) {
    return (line % kFrameLines + kFrameLines) % kFrameLines;
}

}  // namespace

LockedPicture::LockedPicture() : rows_(2 * kFrameLines * kLockedRowBytes, 0) {
    setAveraging(1);
}

// Drops the history but leaves rows_ alone, so the old picture stays up until each line is set
// again.
void LockedPicture::setAveraging(int frames) {
    averaging_ = std::clamp(frames, 1, kMostAveraged);
    history_.assign(static_cast<size_t>(averaging_) * kFrameLines * kLineSamples, 0.0f);
    written_.assign(kFrameLines, 0);
}

void LockedPicture::setLine(int line, const float* grey) {
    line = wrapped(line);
    uint8_t* lower = &rows_[static_cast<size_t>(2 * line) * kLockedRowBytes];
    uint8_t* upper = lower + kLockedRowBytes;
    const float* shown = grey;
    if (averaging_ > 1) {
        // The count runs on and its remainder picks the slot: averaging 4, the fifth write (count
        // 4) overwrites slot 0.
        const int slot = written_[line] % averaging_;
        float* lineHistory = &history_[static_cast<size_t>(line) * averaging_ * kLineSamples];
        std::copy(grey, grey + kLineSamples, lineHistory + slot * kLineSamples);
        // Until the slots fill, only those written are averaged, so the zeros don't darken the
        // mean.
        const int taken = std::min(written_[line] + 1, averaging_);
        for (int x = 0; x < kLineSamples; ++x) {
            float sum = 0;
            for (int f = 0; f < taken; ++f) sum += lineHistory[f * kLineSamples + x];
            mean_[x] = sum / static_cast<float>(taken);
        }
        shown = mean_;
    }
    ++written_[line];
    greyRow(shown, lower);
    std::memcpy(upper, lower, kLockedRowBytes);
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
