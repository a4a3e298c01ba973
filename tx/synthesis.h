// SPDX-License-Identifier: GPL-3.0-or-later
// Subcarrier synthesis: one picture becomes one frame of 5760 samples, 60 lines of 3 sync
// samples at 1200 Hz and 93 picture samples at 1500 + g1 + g2 Hz, continuous phase within
// the frame. Pure: no I/O.
#pragma once

#include <cstdint>

#include "signal/signal_format.h"
#include "tx/tx_picture.h"

// Writes the left sample of stereo frames 0..kFrameSamples - 1 of stereoFrames (left, right, left,
// ...); right samples are left untouched.
void synthesiseFrame(const TxPicture& picture, int32_t rate, int16_t* stereoFrames);
