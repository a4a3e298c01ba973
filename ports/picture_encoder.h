// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a received picture into the bytes of a compressed picture file, for captures saved in
// a format the station does not write itself.
#pragma once

#include <cstdint>
#include <vector>

class PictureEncoder {
  public:
    virtual ~PictureEncoder() = default;
    // rows: 120 rows of 96 pixels (blue, green, red; 288 bytes each), bottom row first. Empty
    // when the picture cannot be encoded.
    virtual std::vector<uint8_t> encodePng(const uint8_t* rows) = 0;
};
