// SPDX-License-Identifier: GPL-3.0-or-later
// The station's PictureEncoder for captures: a received picture as a PNG file, pixel for pixel.
#pragma once

#include "ports/picture_encoder.h"

class CaptureEncoder : public PictureEncoder {
  public:
    std::vector<uint8_t> encodePng(const uint8_t* rows) override;
};
