// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's settings at every window initialisation, and the largest values the station's
// buffers are sized for.
#pragma once

#include <cstdint>

#include "signal/signal_format.h"

// Largest frame the input buffers hold; also the frame length seen before the first window
// initialisation and after a sample-rate change.
inline constexpr int32_t kMaxFrameLength = 44800;
// Largest slant whose 60 lines stay inside the demodulated array (see rx/demodulator.h).
inline constexpr int32_t kMaxSlant = 3999;

inline constexpr int32_t kInitialFrameLength = kFrameSamples;
inline constexpr int32_t kInitialSlant = 863;
inline constexpr int32_t kInitialBrightness = 151;
inline constexpr int32_t kInitialContrast = 590;
inline constexpr int32_t kInitialNcoFrequency = 1700;
inline constexpr int32_t kDefaultLowPassCutoff = 1200;
inline constexpr int32_t kInitialLineCount = kFrameLines;
