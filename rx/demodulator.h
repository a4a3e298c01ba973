// The subcarrier demodulator: one received frame of unsigned 8-bit samples is scaled,
// high-pass filtered, mixed with the local oscillator, low-pass filtered and put through a
// phase-difference discriminator into DemodBuffer, three equal entries per input sample.
// Pure signal code: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/station_state.h"

inline constexpr size_t kDemodBufferSize = 80001;

// Working arrays kept across frames and never cleared. Empty until the first frame; then
// created zero-filled and grown (new entries 0) when a longer frame needs more.
struct DemodulatorArrays {
    std::vector<float> scaledInput;
    std::vector<float> highPassed;
    std::vector<float> demodBuffer;
};

// Demodulates samples 0..frameLength (inclusive) of input, which holds at least
// frameLength + 1 bytes, into arrays.demodBuffer[0 .. 3 * frameLength + 2].
// Reads frameLength, inputRate, ncoFrequency and lowPassCutoff of state.
void demodulateFrame(DemodulatorArrays& arrays, const StationState& state, const uint8_t* input);
