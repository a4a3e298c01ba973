// SPDX-License-Identifier: GPL-3.0-or-later
// The stream demodulator's two inner loops, the 24-tap filter and the discriminator, built for
// each instruction set the processor may have. Every path computes each output with the same
// operations in the same order, so all of them give the same bits on the same input; the
// wider ones only compute more outputs at once. Pure signal code: no I/O.
#pragma once

#include <cstddef>

#include "rx/filter_coefficients.h"

struct FloatTaps {
    float at[kFilterTaps];
};

FloatTaps floatTaps(const FilterTaps& taps);

// out[p] = taps[0] * x[p] + taps[1] * x[p + 1] + ... + taps[23] * x[p + 23], added in that order,
// for p below count; x holds count + 23 values.
void filter(const float* x, float* out, size_t count, const FloatTaps& taps);

// The phase step from each low-passed pair (ls[i], lc[i]) to the next, in radians, through a
// bounded arcsine of the normalised cross product: pairs 0..count, steps 0..count-1.
void discriminate(const float* ls, const float* lc, size_t count, float* steps);

// The paths, narrowest first. filter and discriminate take the widest this processor runs.
enum class InstructionSet { sse2, avx2, avx512 };

InstructionSet machineInstructionSet();
bool processorRuns(InstructionSet set);
const char* instructionSetName(InstructionSet set);

// From now on filter and discriminate take set's path, in every thread, where the processor
// runs it: to time a narrower path on a wider processor. Only the time differs.
void takeInstructionSet(InstructionSet set);
InstructionSet instructionSetTaken();

// One path by name, whatever the processor would pick; only for a set it runs.
void filterWith(InstructionSet set, const float* x, float* out, size_t count,
                const FloatTaps& taps);
void discriminateWith(InstructionSet set, const float* ls, const float* lc, size_t count,
                      float* steps);
