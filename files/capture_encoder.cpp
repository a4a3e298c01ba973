// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/capture_encoder.h"

#include "files/picture_encoding.h"

// Encodes at scale 1, so each received pixel stays one pixel.
std::vector<uint8_t> CaptureEncoder::encodePng(const uint8_t* rows) {
    return encodeReceivedPicture(rows, PictureFormat::png, 1);
}
