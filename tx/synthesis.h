// Subcarrier synthesis: one picture becomes one frame of 5760 samples, 60 lines of 3 sync
// samples at 1200 Hz and 93 picture samples at 1500 + g1 + g2 Hz, continuous phase within
// the frame. Pure: no I/O.
#pragma once

#include <cstdint>

#include "tx/tx_picture.h"

inline constexpr int kFrameSamples = 5760;

// Writes the left sample of stereo frames 0..5759 of stereoFrames (left, right, left, ...);
// right samples are left untouched.
void synthesiseFrame(const TxPicture& picture, int32_t rate, int16_t* stereoFrames);
