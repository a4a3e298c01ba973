// SPDX-License-Identifier: GPL-3.0-or-later
// Picture reconstruction: DemodBuffer laid out line by line into RxPicture under the slant,
// brightness and contrast settings, and the rows that are painted. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rx/demodulator.h"
#include "signal/operating_values.h"

// Three bytes (blue, green, red) for each of a line's samples; two rows for each line.
inline constexpr int kRxRowBytes = 3 * kLineSamples;
inline constexpr int kRxRows = 601;
inline constexpr int kRxShownRows = 2 * kFrameLines;
// Zero bytes kept before the lead-in: the row below row 0, which the first line's interpolation
// reads. Never written.
inline constexpr int kRxGuardBytes = kRxRowBytes;
inline constexpr int kRxLeadInBytes = 2;

// The received picture: 2 lead-in bytes and 601 rows of 288 bytes, bottom row first, preceded
// in storage by kRxGuardBytes of zeros. Empty until the first received frame, then created all
// zero and never cleared or resized.
struct RxPicture {
    std::vector<uint8_t> storage;
};

// What the picture is laid out with: the samples a line takes (in thirds of an entry), the
// grey level's offset and gain, and the lines laid out.
struct PictureSettings {
    int32_t slant = kInitialSlant;
    int32_t brightness = kInitialBrightness;
    int32_t contrast = kInitialContrast;
    int32_t lineCount = kInitialLineCount;
};

// Demodulated entries one line takes at a slant above 0; line L starts at entry L times this.
constexpr int64_t demodEntriesPerLine(int64_t slant) {
    return (slant - 1) / 3 + 1;
}
// The largest slant is the last whose lines all lie within the demodulated array as created,
// and they reach nowhere near the end of the picture.
static_assert(kFrameLines * demodEntriesPerLine(kMaxSlant) <= int64_t{kDemodBufferSize});
static_assert(kFrameLines * demodEntriesPerLine(kMaxSlant + 1) > int64_t{kDemodBufferSize});
static_assert((2 * kFrameLines - 1) * kRxRowBytes + (kMaxSlant + 1) / 3 < kRxRows * kRxRowBytes);
static_assert(kRxLeadInBytes + kRxRows * kRxRowBytes == 173090);

// Grey level of one demodulated value: contrast * d + brightness - 50, rounded half to even,
// clamped to 0..255; not a number, or a rounded result of 2^31 or more, gives 0.
uint8_t greyLevel(float d, int32_t contrast, int32_t brightness);

// Rewrites picture from demodBuffer under the settings. Creates the picture on first use. slant <=
// 0 leaves it alone. A line whose entries lie beyond demodBuffer, or whose bytes lie beyond the
// picture, is not laid out, nor are the ones after it.
void reconstructRxPicture(RxPicture& picture, const std::vector<float>& demodBuffer,
                          const PictureSettings& settings);

// The 120 rows of 288 bytes that start at offset -2 of the picture: what is painted at the RX
// screen, bottom row first. nullptr before the picture exists.
const uint8_t* paintedRows(const RxPicture& picture);
