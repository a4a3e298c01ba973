// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's inner loops, the stream demodulator's 24-tap filters, mixer and
// discriminator, the cubic interpolation that lays out its lines and the bytes of a picture
// row, built for each
// instruction set the processor may have. Every path computes each output with
// the same operations in the same order, so all of them give the same bits on the same input;
// the wider ones only compute more outputs at once. Pure signal code: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rx/filter_coefficients.h"
#include "signal/signal_format.h"

struct FloatTaps {
    float at[kFilterTaps];
};

FloatTaps floatTaps(const FilterTaps& taps);

// out[p] = taps[0] * x[p] + taps[1] * x[p + 1] + ... + taps[23] * x[p + 23], added in that order,
// for p below count; x holds count + 23 values.
void filter(const float* x, float* out, size_t count, const FloatTaps& taps);

// The high-pass of x, as filter gives it, times the oscillator: mixSin[p] = sine[p] * h[p] and
// mixCos[p] = cosine[p] * h[p], where h[p] is filter's output p.
void highPassAndMix(const float* x, const float* sine, const float* cosine, size_t count,
                    const FloatTaps& highPass, float* mixSin, float* mixCos);

// The analytic signal mixed with the oscillator: with q[p] the quadrature filter's output p of
// x, as filter gives it, and r = inPhase[p] - offset, outCos[p] = r * cosine[p] + q[p] * sine[p]
// and outSin[p] = r * sine[p] - q[p] * cosine[p].
void analyticMix(const float* x, const float* inPhase, float offset, const float* sine,
                 const float* cosine, size_t count, const FloatTaps& quadrature, float* outSin,
                 float* outCos);

// Both mixer products through one low-pass, each output as filter gives it.
void lowPassPair(const float* mixSin, const float* mixCos, size_t count, const FloatTaps& taps,
                 float* outSin, float* outCos);

// Both mixer products through two low-passes, each output as filter gives it: each product is
// read once for both.
void lowPassTwoPairs(const float* mixSin, const float* mixCos, size_t count, const FloatTaps& first,
                     const FloatTaps& second, float* firstSin, float* firstCos, float* secondSin,
                     float* secondCos);

// The phase step from each low-passed pair (ls[i], lc[i]) to the next, in radians, through a
// bounded arcsine of the normalised cross product: pairs 0..count, steps 0..count-1.
void discriminate(const float* ls, const float* lc, size_t count, float* steps);
// The same steps as frequencies: out[i] = base + scale * steps[i].
void discriminateToFrequencies(const float* ls, const float* lc, size_t count, float base,
                               float scale, float* out);
// The same for two chains at once, ls[c], lc[c] into out[c].
void discriminateTwoToFrequencies(const float* const* ls, const float* const* lc, size_t count,
                                  float base, float scale, float* const* out);

// out[k] = the cubic through at[k - 1] .. at[k + 2] at t = offset + k * drift - shift, for k of
// [first, end), as catmullRom gives it.
void interpolateCubic(const float* at, int first, int end, float offset, float drift, float shift,
                      float* out);

// A picture row of one line: each of the kLineSamples grey levels (any real value) clamped to
// 0..255 and rounded half up, as three equal bytes (blue, green, red), into 3 * kLineSamples
// bytes of row.
void greyRow(const float* grey, uint8_t* row);

// The paths, narrowest first. The loops above take the widest this processor runs.
enum class InstructionSet { sse2, avx2, avx512 };

InstructionSet machineInstructionSet();
bool processorRuns(InstructionSet set);
const char* instructionSetName(InstructionSet set);

// From now on the loops take set's path, in every thread, where the processor runs it: to
// time a narrower path on a wider processor. Only the time differs.
void takeInstructionSet(InstructionSet set);
InstructionSet instructionSetTaken();

// One path by name, whatever the processor would pick; only for a set it runs.
void filterWith(InstructionSet set, const float* x, float* out, size_t count,
                const FloatTaps& taps);
void highPassAndMixWith(InstructionSet set, const float* x, const float* sine, const float* cosine,
                        size_t count, const FloatTaps& highPass, float* mixSin, float* mixCos);
void analyticMixWith(InstructionSet set, const float* x, const float* inPhase, float offset,
                     const float* sine, const float* cosine, size_t count,
                     const FloatTaps& quadrature, float* outSin, float* outCos);
void lowPassPairWith(InstructionSet set, const float* mixSin, const float* mixCos, size_t count,
                     const FloatTaps& taps, float* outSin, float* outCos);
void lowPassTwoPairsWith(InstructionSet set, const float* mixSin, const float* mixCos, size_t count,
                         const FloatTaps& first, const FloatTaps& second, float* firstSin,
                         float* firstCos, float* secondSin, float* secondCos);
void discriminateWith(InstructionSet set, const float* ls, const float* lc, size_t count,
                      float* steps);
void discriminateToFrequenciesWith(InstructionSet set, const float* ls, const float* lc,
                                   size_t count, float base, float scale, float* out);
void discriminateTwoToFrequenciesWith(InstructionSet set, const float* const* ls,
                                      const float* const* lc, size_t count, float base, float scale,
                                      float* const* out);
void interpolateCubicWith(InstructionSet set, const float* at, int first, int end, float offset,
                          float drift, float shift, float* out);
void greyRowWith(InstructionSet set, const float* grey, uint8_t* row);
