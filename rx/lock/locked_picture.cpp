// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/locked_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMostAveraged = 64;

using Floats = float __attribute__((vector_size(16)));
using Whole = int32_t __attribute__((vector_size(16)));
using UnalignedFloats = float __attribute__((vector_size(16), aligned(4), may_alias));
using UnalignedWhole = int32_t __attribute__((vector_size(16), aligned(4), may_alias));

// The bytes of grey levels, clamped to 0..255 and rounded half up, four at a time: a maximum
// and a minimum keep a level where it compares false, as the comparisons would.
void bytesOf(const float* grey, int32_t* levels) {
    const Floats zero = {0, 0, 0, 0};
    const Floats white = {255, 255, 255, 255};
    for (int x = 0; x < kLineSamples; x += 4) {
        Floats v = *reinterpret_cast<const UnalignedFloats*>(grey + x);
        v = __builtin_ia32_minps(white, __builtin_ia32_maxps(zero, v)) + 0.5f;
        *reinterpret_cast<UnalignedWhole*>(levels + x) = __builtin_convertvector(v, Whole);
    }
}

// A grey level as blue, green and red, in the low three bytes.
uint64_t colourOf(int32_t level) {
    return static_cast<uint64_t>(level) * 0x010101;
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
    uint8_t* lower = &rows_[static_cast<size_t>(2 * line) * kLockedRowBytes];
    uint8_t* upper = lower + kLockedRowBytes;
    const float* shown = grey;
    if (averaging_ > 1) {
        const int slot = written_[line] % averaging_;
        float* lineHistory = &history_[static_cast<size_t>(line) * averaging_ * kLineSamples];
        std::copy(grey, grey + kLineSamples, lineHistory + slot * kLineSamples);
        const int taken = std::min(written_[line] + 1, averaging_);
        for (int x = 0; x < kLineSamples; ++x) {
            float sum = 0;
            for (int f = 0; f < taken; ++f) sum += lineHistory[f * kLineSamples + x];
            mean_[x] = sum / static_cast<float>(taken);
        }
        shown = mean_;
    }
    ++written_[line];
    static_assert(kLineSamples % 4 == 0);
    int32_t levels[kLineSamples];
    bytesOf(shown, levels);
    // Two pixels at a time, in one store of eight bytes into each row (lowest first: the
    // processor is little-endian) whose last two the next pair overwrites; the last pair stores
    // its six alone.
    const auto pair = [&](int x) { return colourOf(levels[x]) | colourOf(levels[x + 1]) << 24; };
    constexpr int kLastPair = kLineSamples - 2;
    for (int x = 0; x < kLastPair; x += 2) {
        const uint64_t both = pair(x);
        std::memcpy(lower + 3 * x, &both, 8);
        std::memcpy(upper + 3 * x, &both, 8);
    }
    const uint64_t last = pair(kLastPair);
    std::memcpy(lower + 3 * kLastPair, &last, 6);
    std::memcpy(upper + 3 * kLastPair, &last, 6);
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
