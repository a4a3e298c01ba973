// Picture reconstruction: DemodBuffer laid out line by line into RxPicture under the slant,
// brightness and contrast settings, and the rows that are painted. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/station_state.h"

inline constexpr int kRxRowBytes = 288;
inline constexpr int kRxRows = 601;
inline constexpr int kRxShownRows = 120;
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

// Grey level of one demodulated value: contrast * d + brightness - 50, rounded half to even,
// clamped to 0..255; not a number, or a rounded result of 2^31 or more, gives 0.
uint8_t greyLevel(float d, int32_t contrast, int32_t brightness);

// Rewrites picture from demodBuffer under slant, brightness, contrast and lineCount of state.
// Creates the picture on first use. slant <= 0 leaves it alone. A line whose entries lie beyond
// demodBuffer, or whose bytes lie beyond the picture, is not laid out, nor are the ones after it.
void reconstructRxPicture(RxPicture& picture, const std::vector<float>& demodBuffer,
                          const StationState& state);

// The 120 rows of 288 bytes that start at offset -2 of the picture: what is painted at the RX
// screen, bottom row first. nullptr before the picture exists.
const uint8_t* paintedRows(const RxPicture& picture);
