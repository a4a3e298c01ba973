// SPDX-License-Identifier: GPL-3.0-or-later
// The subcarrier demodulator: one received frame of unsigned 8-bit samples is scaled,
// high-pass filtered, mixed with the local oscillator, low-pass filtered and put through a
// phase-difference discriminator into DemodBuffer, three equal entries per input sample.
// Pure signal code: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "signal/operating_values.h"

// Entries the demodulated array is created with; a longer frame grows it.
inline constexpr size_t kDemodBufferSize = 80001;
static_assert(3 * (kFrameSamples + 1) <= kDemodBufferSize, "a standard frame fits as created");

// What one frame is demodulated with: the samples taken, the rate they were recorded at, the
// local oscillator and the low-pass cutoff (800, 1200 or 1500 Hz).
struct DemodulatorSettings {
    int32_t frameLength = kInitialFrameLength;
    int32_t inputRate = kLowRate;
    int32_t ncoFrequency = kInitialNcoFrequency;
    int32_t lowPassCutoff = kDefaultLowPassCutoff;
};

// Oscillator sine and cosine for samples 0.. of a frame at one (inputRate, ncoFrequency).
// The phase sequence depends on nothing else, so a table stays valid across frames.
struct OscillatorTable {
    int32_t inputRate = 0;
    int32_t ncoFrequency = 0;
    std::vector<double> sine;
    std::vector<double> cosine;
};

// Working storage of one frame, reused so that a frame allocates nothing once warmed up.
// The mixer products and low-pass outputs hold float-rounded values in doubles; nothing here
// carries meaning from one frame to the next except the oscillator table.
struct DemodulatorScratch {
    OscillatorTable oscillator;
    std::vector<double> filterInput;
    std::vector<double> filterSums;
    std::vector<double> mixSin;
    std::vector<double> mixCos;
    std::vector<double> lowSin;
    std::vector<double> lowCos;
};

// Working arrays kept across frames and never cleared. Empty until the first frame; then
// created zero-filled and grown (new entries 0) when a longer frame needs more.
struct DemodulatorArrays {
    std::vector<float> scaledInput;
    std::vector<float> highPassed;
    std::vector<float> demodBuffer;
    DemodulatorScratch scratch;
};

// Demodulates samples 0..frameLength (inclusive) of input, which holds at least
// frameLength + 1 bytes, into arrays.demodBuffer[0 .. 3 * frameLength + 2]; entries 0..2 are 0
// because sample 0 has no predecessor. A negative frameLength demodulates nothing.
void demodulateFrame(DemodulatorArrays& arrays, const DemodulatorSettings& settings,
                     const uint8_t* input);
