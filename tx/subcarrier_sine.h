// SPDX-License-Identifier: GPL-3.0-or-later
// Subcarrier samples from phases: 8000 * sin(phase), the sine of the single-precision phase,
// rounded half to even, equal in every case to that product formed in extended precision.
// Pure: no I/O.
#pragma once

#include <cstdint>

inline constexpr int kSubcarrierAmplitude = 8000;

// Writes the sample of phases[n] to the left sample of stereo frame n, for n < count; right
// samples are left untouched.
void writeSineSamples(const float* phases, int count, int16_t* stereoFrames);
