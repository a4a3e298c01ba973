// SPDX-License-Identifier: GPL-3.0-or-later
// A received picture as the bytes of a picture file: 24-bit BMP or PNG, each pixel enlarged to
// a square of scale x scale pixels, so that the lines stay sharp-edged as they were received.
#pragma once

#include <cstdint>
#include <vector>

#include "files/frame_files.h"

// rows: 120 rows of 96 pixels (blue, green, red; 288 bytes each), bottom row first.
std::vector<uint8_t> encodeReceivedPicture(const uint8_t* rows, PictureFormat format, int scale);
