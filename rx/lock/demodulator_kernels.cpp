// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/demodulator_kernels.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// The vector helpers below are always inlined into the path compiled for their width, so no
// call passes a vector across the ABI the warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "rx/lock/catmull_rom.h"

namespace {

// Float vectors of Lanes lanes, read and written at any float's address; one lane is a plain
// float. (The typedef form: this compiler drops a dependent vector size written with using.)
template <size_t Lanes>
struct Vectors {
    // Carries the natural alignment of its width, so it serves for values held in registers and
    // locals, while memory that callers hand over goes through Unaligned.
    typedef float Value __attribute__((vector_size(Lanes * sizeof(float))));
    // aligned(4) makes the compiler use moves that accept any float address, where an aligned one
    // would fault; may_alias keeps access to plain float arrays through a vector pointer within
    // the aliasing rules.
    typedef float Unaligned
        __attribute__((vector_size(Lanes * sizeof(float)), aligned(4), may_alias));
    // As many 32-bit integers as Value has floats, so that __builtin_convertvector can turn one
    // into the other lane by lane.
    typedef int32_t Whole __attribute__((vector_size(Lanes * sizeof(int32_t))));
};

// With plain scalars under the same names, load, store and the put functions also work at one
// lane, which is how the outputs left over after the last whole vector are written.
template <>
struct Vectors<1> {
    typedef float Value;
    typedef float Unaligned;
    typedef int32_t Whole;
};

// Reads Lanes consecutive floats from at, all of which must lie inside the array: nothing is
// masked or cut short near its end.
template <size_t Lanes>
[[gnu::always_inline]] inline typename Vectors<Lanes>::Value load(const float* at) {
    return *reinterpret_cast<const typename Vectors<Lanes>::Unaligned*>(at);
}

// Overwrites exactly Lanes floats from at on; callers step so that the last lane still falls
// within their count.
template <size_t Lanes>
[[gnu::always_inline]] inline void store(float* at, const typename Vectors<Lanes>::Value& value) {
    *reinterpret_cast<typename Vectors<Lanes>::Unaligned*>(at) = value;
}

// Where a filter's outputs go: as they are, or as the two mixer products of the oscillator.
struct Plain {
    float* out;
    // What filterRun asks of every output type: p is the index of the first output, sums points to
    // the finished sums of this group of lanes. One run calls it with Lanes at full width and then
    // with 1 for the rest, hence a template on the member.
    template <size_t Lanes>
    [[gnu::always_inline]] void put(size_t p, const typename Vectors<Lanes>::Value* sums) const {
        store<Lanes>(out + p, sums[0]);
    }
};

// Multiplies each filtered value by the oscillator at the same index as it leaves the filter, so
// the filtered signal itself is never stored and needs no buffer.
struct Mixed {
    const float* sine;
    const float* cosine;
    float* mixSin;
    float* mixCos;
    template <size_t Lanes>
    [[gnu::always_inline]] void put(size_t p, const typename Vectors<Lanes>::Value* sums) const {
        store<Lanes>(mixSin + p, load<Lanes>(sine + p) * sums[0]);
        store<Lanes>(mixCos + p, load<Lanes>(cosine + p) * sums[0]);
    }
};

// The analytic signal (the in-phase input less its offset, and the quadrature the filter
// gives) mixed down with the oscillator.
struct Analytic {
    // Read at the output's own index p, without the look-ahead the filter has on its input, so any
    // delay between the two must already be in this pointer.
    const float* inPhase;
    // Subtracted from every lane before mixing; left in, a constant would come out as a tone at
    // the oscillator's frequency.
    float offset;
    const float* sine;
    const float* cosine;
    float* outSin;
    float* outCos;
    template <size_t Lanes>
    [[gnu::always_inline]] void put(size_t p, const typename Vectors<Lanes>::Value* sums) const {
        using Value = typename Vectors<Lanes>::Value;
        const Value real = load<Lanes>(inPhase + p) - offset;
        const Value s = load<Lanes>(sine + p);
        const Value c = load<Lanes>(cosine + p);
        // With real = cos a, sums[0] = sin a and an oscillator at angle b, this is cos(a - b) and
        // the next line sin(b - a). Only the difference of the two angles remains, whereas a plain
        // product as in Mixed also holds their sum, which a low-pass has to remove.
        store<Lanes>(outCos + p, real * c + sums[0] * s);
        store<Lanes>(outSin + p, real * s - sums[0] * c);
    }
};

// Fits only runs over two inputs with the sine product first: filterRun numbers its sums f * 2 +
// q, so set f has its sine at 2f and its cosine at 2f + 1.
template <size_t Pairs>
struct PairsOut {
    float* outSin[Pairs];
    float* outCos[Pairs];
    template <size_t Lanes>
    [[gnu::always_inline]] void put(size_t p, const typename Vectors<Lanes>::Value* sums) const {
        for (size_t f = 0; f < Pairs; ++f) {
            store<Lanes>(outSin[f] + p, sums[2 * f]);
            store<Lanes>(outCos[f] + p, sums[2 * f + 1]);
        }
    }
};

// Filters of TapSets taps each over Inputs inputs at once, Accumulators vectors of outputs of
// each at a time, so that the additions of one tap into each overlap the latency of the one
// before and each input loaded serves every set of taps; then whole vectors one at a time;
// then single outputs. Every lane sums its own output in tap order, which makes the result
// independent of the width. The output gets the sums of set f on input q at f * Inputs + q.
template <size_t Lanes, size_t Accumulators, size_t Inputs, size_t TapSets, typename Output>
[[gnu::always_inline]] inline void filterRun(const float* const* x, size_t count,
                                             const FloatTaps* const* taps, const Output& output) {
    using Value = typename Vectors<Lanes>::Value;
    // Outputs finished per round of the main loop: 8 lanes with 8 accumulators give 64, 4 lanes
    // with 8 give 32.
    constexpr size_t kBlock = Lanes * Accumulators;
    constexpr size_t kSums = Inputs * TapSets;
    size_t p = 0;
    // Output p reads x[q][p] to x[q][p + 23], so each input must hold count + 23 floats. The test
    // adds to p rather than subtracting from count, which is unsigned and would wrap for a count
    // below kBlock. With 8 lanes, 8 accumulators and count 100, this loop makes outputs 0..63, the
    // next one 64..95 in four vectors, and the last one 96..99 singly.
    for (; p + kBlock <= count; p += kBlock) {
        Value sums[Accumulators][kSums];
#pragma GCC unroll 16
        for (size_t a = 0; a < Accumulators; ++a) {
#pragma GCC unroll 2
            for (size_t q = 0; q < Inputs; ++q) {
                const Value in = load<Lanes>(x[q] + p + a * Lanes);
#pragma GCC unroll 2
                // Tap 0 sets the sums instead of adding to them, so the array needs no clearing
                // beforehand.
                for (size_t f = 0; f < TapSets; ++f) sums[a][f * Inputs + q] = taps[f]->at[0] * in;
            }
        }
        // A loop over the taps, not unrolled: unrolled, the compiler loads far ahead and
        // spills.
#pragma GCC unroll 1
        for (int k = 1; k < kFilterTaps; ++k) {
            // The current tap of each set, read once here and then applied to every accumulator
            // and input below.
            float tap[TapSets];
            for (size_t f = 0; f < TapSets; ++f) tap[f] = taps[f]->at[k];
#pragma GCC unroll 16
            for (size_t a = 0; a < Accumulators; ++a) {
#pragma GCC unroll 2
                for (size_t q = 0; q < Inputs; ++q) {
                    // Moving on by one tap moves the address by one float, so most of these loads
                    // are unaligned whatever the alignment of x.
                    Value in = load<Lanes>(x[q] + p + k + a * Lanes);
                    // Loaded once into a register for every set of taps: the compiler would
                    // read it from memory again for each, and the loads are what bound this.
                    if constexpr (TapSets > 1) asm("" : "+v"(in));
#pragma GCC unroll 2
                    for (size_t f = 0; f < TapSets; ++f) sums[a][f * Inputs + q] += tap[f] * in;
                }
            }
        }
#pragma GCC unroll 16
        // The sums are complete only after the last tap, so the output is handed over here, one
        // vector of each accumulator at a time.
        for (size_t a = 0; a < Accumulators; ++a)
            output.template put<Lanes>(p + a * Lanes, sums[a]);
    }
    // Fewer than kBlock outputs are left. Each sum now runs through all its taps before the next
    // one starts, which is slower per output but keeps the same order of additions within a lane.
    for (; p + Lanes <= count; p += Lanes) {
        Value sums[kSums];
#pragma GCC unroll 4
        for (size_t s = 0; s < kSums; ++s) {
            // Undoes the numbering f * Inputs + q: with two inputs, s = 3 is input 1 under set 1.
            const float* in = x[s % Inputs] + p;
            const FloatTaps& set = *taps[s / Inputs];
            sums[s] = set.at[0] * load<Lanes>(in);
#pragma GCC unroll 24
            for (int k = 1; k < kFilterTaps; ++k) sums[s] += set.at[k] * load<Lanes>(in + k);
        }
        output.template put<Lanes>(p, sums);
    }
    // Fewer than Lanes outputs remain. They are computed one by one rather than with a wider
    // vector, which would read inputs and write outputs beyond the caller's count.
    for (; p < count; ++p) {
        float sums[kSums];
        for (size_t s = 0; s < kSums; ++s) {
            const float* in = x[s % Inputs] + p;
            const FloatTaps& set = *taps[s / Inputs];
            sums[s] = set.at[0] * in[0];
            for (int k = 1; k < kFilterTaps; ++k) sums[s] += set.at[k] * in[k];
        }
        output.template put<1>(p, sums);
    }
}

// v held to -1..1. Without wider vectors the processor has no select, and a compare with
// masks costs four instructions where a maximum and a minimum, which give the same (v is kept
// where it compares false, NaN included), cost one.
template <typename Value>
[[gnu::always_inline]] inline void holdToUnit(Value& v) {
    // On a vector the comparison and the choice are made lane by lane. A NaN compares false in
    // both lines and passes through unchanged.
    v = v < -1.0f ? -1.0f : v;
    v = v > 1.0f ? 1.0f : v;
}

// Overload resolution prefers this plain function to the template for four lanes, so phaseStep
// picks it up without naming it.
[[gnu::always_inline]] inline void holdToUnit(Vectors<4>::Value& v) {
    const Vectors<4>::Value one = {1.0f, 1.0f, 1.0f, 1.0f};
    // The operand order matters: these instructions return their second operand when either is
    // NaN, so v has to come second. Swapped, a NaN would turn into -1.
    v = __builtin_ia32_maxps(-one, v);
    v = __builtin_ia32_minps(one, v);
}

// The step from one pair to the next through arcsin of the bounded ratio 2 cross / energy;
// the arcsine is exact enough for a ratio up to about 0.7, where the picture band ends, and
// monotonic beyond. For one value or a vector of them (by reference: a vector wider than the
// caller's registers cannot be passed by value).
template <typename Value>
[[gnu::always_inline]] inline void phaseStep(const Value& s0, const Value& c0, const Value& s1,
                                             const Value& c1, Value& step) {
    // The product of both magnitudes and the sine of the angle between the pairs. For pairs mixed
    // as above it is positive when the input turns faster than the oscillator.
    const Value cross = s0 * c1 - c0 * s1;
    // The sum of both squared magnitudes is at least twice the cross product, so the ratio leaves
    // -1..1 only through rounding. The tiny constant keeps the division defined when both pairs
    // are zero: 0 / 1e-20 gives a step of 0.
    const Value energy = s0 * s0 + c0 * c0 + s1 * s1 + c1 * c1 + 1e-20f;
    // For pairs of equal magnitude this is the sine of the step; unequal magnitudes make it
    // smaller. From (s, c) = (0.5, 0.866) to (0, 1) cross is 0.5 and energy 2, so v is 0.5.
    Value v = 2 * cross / energy;
    holdToUnit(v);
    const Value v2 = v * v;
    // The arcsine's series up to the seventh power, in radians. v = 0.5 gives 0.5235 where the
    // exact value is 0.5236; at v = 1 it gives 1.286 instead of 1.571, so no step is larger than
    // that in either direction.
    step = v * (1.0f + v2 * (1.0f / 6 + v2 * (3.0f / 40 + v2 * (5.0f / 112))));
}

// Steps, or with Hertz the frequencies base + scale * step, of Chains chains at once, so that
// the latency of one chain's division and arcsine overlaps the other's.
template <size_t Lanes, bool Hertz, size_t Chains = 1>
[[gnu::always_inline]] inline void discriminateBody(const float* const* ls, const float* const* lc,
                                                    size_t count, float base, float scale,
                                                    float* const* out) {
    using Value = typename Vectors<Lanes>::Value;
    size_t i = 0;
    // Step i goes from pair i to pair i + 1, so ls and lc must hold count + 1 entries for count
    // steps. The last vector's second load ends exactly on entry count.
    for (; i + Lanes <= count; i += Lanes) {
#pragma GCC unroll 2
        for (size_t c = 0; c < Chains; ++c) {
            Value step;
            phaseStep(load<Lanes>(ls[c] + i), load<Lanes>(lc[c] + i), load<Lanes>(ls[c] + i + 1),
                      load<Lanes>(lc[c] + i + 1), step);
            // Decided at compile time, so the plain step version carries no extra arithmetic.
            if constexpr (Hertz) step = base + scale * step;
            store<Lanes>(out[c] + i, step);
        }
    }
    // The rest singly, through the same phaseStep with float as its type, so the formula and its
    // limits are those of the vectors.
    for (; i < count; ++i) {
        for (size_t c = 0; c < Chains; ++c) {
            float step;
            phaseStep(ls[c][i], lc[c][i], ls[c][i + 1], lc[c][i + 1], step);
            out[c][i] = Hertz ? base + scale * step : step;
        }
    }
}

template <size_t Lanes>
[[gnu::always_inline]] inline void interpolateBody(const float* at, int first, int end,
                                                   float offset, float drift, float shift,
                                                   float* out) {
    using Value = typename Vectors<Lanes>::Value;
    using Whole = typename Vectors<Lanes>::Whole;
    // The lane numbers 0, 1, 2 and so on; added to k they give the index of each output in the
    // vector.
    Whole ramp;
    for (size_t lane = 0; lane < Lanes; ++lane) ramp[lane] = static_cast<int32_t>(lane);
    const auto vector = [&](int k) {
        // The position comes from the whole-number index each time and is not accumulated, so no
        // rounding error builds up along the row, and an output gets the same t whichever vector
        // it falls in. The overlapping last vector relies on that.
        const Value position = __builtin_convertvector(k + ramp, Value);
        // How far output k lies between at[k] and at[k + 1]; the base sample stays k, so the
        // caller has to choose at so that t remains within 0..1. With offset 0.25, drift 0.001 and
        // shift 0, output 100 is taken at 0.35.
        const Value t = offset + position * drift - shift;
        // Across the whole stretch this reads at[first - 1] to at[end + 1], so one sample before
        // it and two after its last output must exist. out must not overlap at, since later
        // vectors still need samples at indices already written.
        const Value value = catmullRom(load<Lanes>(at + k - 1), load<Lanes>(at + k),
                                       load<Lanes>(at + k + 1), load<Lanes>(at + k + 2), t);
        store<Lanes>(out + k, value);
    };
    // A signed copy of the lane count: first and end are int, and mixing them with size_t would
    // turn the comparisons and end - kLanes unsigned.
    constexpr int kLanes = static_cast<int>(Lanes);
    int k = first;
    for (; k + kLanes <= end; k += kLanes) vector(k);
    // A stretch of a vector or more ends on one that overlaps the last, whose lanes come out the
    // same: the outputs read back whole are then stored whole.
    if (k < end && end - first >= kLanes) {
        // For first 0, end 10 and 4 lanes, the vectors start at 0 and 4 and this one at 6,
        // computing outputs 6 and 7 a second time. The condition on the length keeps it from
        // starting before first.
        vector(end - kLanes);
        k = end;
    }
    // Reached only by a stretch shorter than one vector, since the overlapping vector sets k to
    // end. An empty stretch writes nothing.
    for (; k < end; ++k) {
        const float t = offset + static_cast<float>(k) * drift - shift;
        out[k] = catmullRom(at[k - 1], at[k], at[k + 1], at[k + 2], t);
    }
}

// The grey levels of four pixels clamped to 0..255 and rounded half up, as whole numbers in
// the low bytes of their lanes: a maximum and a minimum keep a level that compares false
// either way (NaN), as the comparisons would.
[[gnu::always_inline]] inline Vectors<4>::Whole greyLevels(const float* grey) {
    // The limits are the first operands below, the grey level the second, because the instructions
    // return the second when a lane is NaN.
    const Vectors<4>::Value black = {0, 0, 0, 0}, white = {255, 255, 255, 255};
    const Vectors<4>::Value level =
        __builtin_ia32_minps(white, __builtin_ia32_maxps(black, load<4>(grey)));
    // The conversion cuts off the fraction, so adding 0.5 first rounds: 127.5 becomes 128, and 255
    // becomes 255.5 and then 255 again. The clamp comes before it, so no level reaches 256, whose
    // low byte would be black.
    return __builtin_convertvector(level + 0.5f, Vectors<4>::Whole);
}

// Each level's low byte three times. With byte shuffles (on the wider paths), sixteen pixels
// make three stores of sixteen bytes; without them, two pixels make one store of eight (lowest
// first: the processor is little-endian), whose last two bytes the next pair overwrites.
template <bool ByteShuffles>
[[gnu::always_inline]] inline void greyRowBody(const float* grey, uint8_t* row) {
    // Both variants go through the row in fixed steps with no loop for a remainder, so the line
    // length has to be a multiple of 16.
    static_assert(kLineSamples % 16 == 0);
    if constexpr (ByteShuffles) {
        typedef uint8_t Bytes __attribute__((vector_size(16)));
        for (int x = 0; x < kLineSamples; x += 16) {
            Bytes b[4];
            for (int q = 0; q < 4; ++q)
                b[q] = reinterpret_cast<Bytes>(greyLevels(grey + x + 4 * q));
            // Indices 0..15 pick bytes of the first vector and 16..31 of the second, and each
            // level sits in byte 0, 4, 8 or 12 of its vector. Sixteen bytes hold five and a third
            // pixels, so pixel 5 has one byte in the first third and two in the second, and pixel
            // 10 two in the second and one in the last.
            const Bytes thirds[] = {__builtin_shufflevector(b[0], b[1], 0, 0, 0, 4, 4, 4, 8, 8, 8,
                                                            12, 12, 12, 16, 16, 16, 20),
                                    __builtin_shufflevector(b[1], b[2], 4, 4, 8, 8, 8, 12, 12, 12,
                                                            16, 16, 16, 20, 20, 20, 24, 24),
                                    __builtin_shufflevector(b[2], b[3], 8, 12, 12, 12, 16, 16, 16,
                                                            20, 20, 20, 24, 24, 24, 28, 28, 28)};
            // Each third stored on its own: copied as one, the store is read back from the stack
            // across the thirds, which the processor cannot forward.
            for (int third = 0; third < 3; ++third)
                std::memcpy(row + 3 * x + 16 * third, &thirds[third], sizeof thirds[third]);
        }
    } else {
        // The levels are worked out for the whole row first and then packed from memory with
        // integer arithmetic, as no byte shuffle is at hand here.
        int32_t levels[kLineSamples];
        for (int x = 0; x < kLineSamples; x += 4) {
            const Vectors<4>::Whole four = greyLevels(grey + x);
            std::memcpy(levels + x, &four, sizeof four);
        }
        const auto colour = [&](int x) {
            // Multiplying by 0x010101 repeats the byte three times: 0x7f becomes 0x7f7f7f. The
            // mask keeps a wider value from spilling into the neighbouring pixel.
            return static_cast<uint64_t>(static_cast<uint32_t>(levels[x]) & 0xff) * 0x010101;
        };
        // The shift binds tighter than the or: the second pixel lands in bytes 3..5, and bytes 6
        // and 7 stay 0.
        const auto pair = [&](int x) { return colour(x) | colour(x + 1) << 24; };
        constexpr int kLastPair = kLineSamples - 2;
        // Stops before the last pair, whose store of eight bytes would run two bytes past the end
        // of the row. The order must stay ascending, as each store puts zeros where the next pair
        // begins.
        for (int x = 0; x < kLastPair; x += 2) {
            const uint64_t both = pair(x);
            std::memcpy(row + 3 * x, &both, 8);
        }
        const uint64_t last = pair(kLastPair);
        // Only the six bytes that belong to the last two pixels are written, ending exactly at 3 *
        // kLineSamples.
        std::memcpy(row + 3 * kLastPair, &last, 6);
    }
}

// Each path's loops, for Lanes lanes: as many accumulators as fill the add units' latency
// without spilling the registers, in blocks that divide the receiver's steps of 64 samples.
template <size_t Lanes, size_t Accumulators, size_t PairAccumulators, size_t TwoPairAccumulators>
struct Loops {
    // The single-signal loops wrap their pointers in arrays of one, so that one filterRun serves
    // every combination of inputs and tap sets.
    [[gnu::always_inline]] static void filter(const float* x, float* out, size_t count,
                                              const FloatTaps& taps) {
        const float* inputs[] = {x};
        const FloatTaps* sets[] = {&taps};
        filterRun<Lanes, Accumulators, 1, 1>(inputs, count, sets, Plain{out});
    }
    // Filter and mixer in one pass: the products are formed while the filtered values are still in
    // registers.
    [[gnu::always_inline]] static void highPassAndMix(const float* x, const float* sine,
                                                      const float* cosine, size_t count,
                                                      const FloatTaps& highPass, float* mixSin,
                                                      float* mixCos) {
        const float* inputs[] = {x};
        const FloatTaps* sets[] = {&highPass};
        filterRun<Lanes, Accumulators, 1, 1>(inputs, count, sets,
                                             Mixed{sine, cosine, mixSin, mixCos});
    }
    [[gnu::always_inline]] static void analyticMix(const float* x, const float* inPhase,
                                                   float offset, const float* sine,
                                                   const float* cosine, size_t count,
                                                   const FloatTaps& quadrature, float* outSin,
                                                   float* outCos) {
        const float* inputs[] = {x};
        const FloatTaps* sets[] = {&quadrature};
        filterRun<Lanes, Accumulators, 1, 1>(
            inputs, count, sets, Analytic{inPhase, offset, sine, cosine, outSin, outCos});
    }
    [[gnu::always_inline]] static void lowPassPair(const float* mixSin, const float* mixCos,
                                                   size_t count, const FloatTaps& taps,
                                                   float* outSin, float* outCos) {
        // The sine product must come first, because PairsOut takes even sums for outSin and odd
        // ones for outCos.
        const float* inputs[] = {mixSin, mixCos};
        const FloatTaps* sets[] = {&taps};
        filterRun<Lanes, PairAccumulators, 2, 1>(inputs, count, sets,
                                                 PairsOut<1>{{outSin}, {outCos}});
    }
    [[gnu::always_inline]] static void lowPassTwoPairs(const float* mixSin, const float* mixCos,
                                                       size_t count, const FloatTaps& first,
                                                       const FloatTaps& second, float* firstSin,
                                                       float* firstCos, float* secondSin,
                                                       float* secondCos) {
        const float* inputs[] = {mixSin, mixCos};
        const FloatTaps* sets[] = {&first, &second};
        // Two inputs under two sets make four sums per accumulator, hence the smaller accumulator
        // count. With 8 lanes and 2 accumulators that is 8 running sums and blocks of 16 outputs,
        // four blocks for 64 samples with nothing left over.
        filterRun<Lanes, TwoPairAccumulators, 2, 2>(
            inputs, count, sets, PairsOut<2>{{firstSin, secondSin}, {firstCos, secondCos}});
    }
    [[gnu::always_inline]] static void discriminate(const float* ls, const float* lc, size_t count,
                                                    float* steps) {
        // With Hertz false, base and scale are not used, so the zeros have no effect. The
        // addresses of the pointers serve as the one-chain arrays the body expects.
        discriminateBody<Lanes, false>(&ls, &lc, count, 0, 0, &steps);
    }
    [[gnu::always_inline]] static void toFrequencies(const float* ls, const float* lc, size_t count,
                                                     float base, float scale, float* out) {
        discriminateBody<Lanes, true>(&ls, &lc, count, base, scale, &out);
    }
    [[gnu::always_inline]] static void twoToFrequencies(const float* const* ls,
                                                        const float* const* lc, size_t count,
                                                        float base, float scale,
                                                        float* const* out) {
        // ls, lc and out each point to two pointers here, one per chain, and both chains share
        // count, base and scale.
        discriminateBody<Lanes, true, 2>(ls, lc, count, base, scale, out);
    }
    [[gnu::always_inline]] static void interpolate(const float* at, int first, int end,
                                                   float offset, float drift, float shift,
                                                   float* out) {
        interpolateBody<Lanes>(at, first, end, offset, drift, shift, out);
    }
    [[gnu::always_inline]] static void greyRow(const float* grey, uint8_t* row) {
        // SSE2 has no general byte shuffle, so the four-lane path takes the integer variant and
        // the wider ones the shuffles.
        greyRowBody<(Lanes > 4)>(grey, row);
    }
};

using Avx512 = Loops<16, 4, 4, 4>;
using Avx2 = Loops<8, 8, 4, 2>;
using Sse2 = Loops<4, 8, 4, 2>;

// One instruction set's entry points. The macro below fills the members by position, so a new loop
// has to be added at the same place in both lists.
struct Paths {
    void (*filter)(const float*, float*, size_t, const FloatTaps&);
    void (*highPassAndMix)(const float*, const float*, const float*, size_t, const FloatTaps&,
                           float*, float*);
    void (*analyticMix)(const float*, const float*, float, const float*, const float*, size_t,
                        const FloatTaps&, float*, float*);
    void (*lowPassPair)(const float*, const float*, size_t, const FloatTaps&, float*, float*);
    void (*lowPassTwoPairs)(const float*, const float*, size_t, const FloatTaps&, const FloatTaps&,
                            float*, float*, float*, float*);
    void (*discriminate)(const float*, const float*, size_t, float*);
    void (*toFrequencies)(const float*, const float*, size_t, float, float, float*);
    void (*twoToFrequencies)(const float* const*, const float* const*, size_t, float, float,
                             float* const*);
    void (*interpolate)(const float*, int, int, float, float, float, float*);
    void (*greyRow)(const float*, uint8_t*);
};

// Each set's functions: its loops compiled for that set.
#define KORA_PATH_FUNCTIONS(Name, Target, Set)                                                     \
    [[gnu::target(Target)]] void filter##Name(const float* x, float* out, size_t count,            \
                                              const FloatTaps& taps) {                             \
        Set::filter(x, out, count, taps);                                                          \
    }                                                                                              \
    [[gnu::target(Target)]] void highPassAndMix##Name(                                             \
        const float* x, const float* sine, const float* cosine, size_t count,                      \
        const FloatTaps& highPass, float* mixSin, float* mixCos) {                                 \
        Set::highPassAndMix(x, sine, cosine, count, highPass, mixSin, mixCos);                     \
    }                                                                                              \
    [[gnu::target(Target)]] void analyticMix##Name(                                                \
        const float* x, const float* inPhase, float offset, const float* sine,                     \
        const float* cosine, size_t count, const FloatTaps& quadrature, float* outSin,             \
        float* outCos) {                                                                           \
        Set::analyticMix(x, inPhase, offset, sine, cosine, count, quadrature, outSin, outCos);     \
    }                                                                                              \
    [[gnu::target(Target)]] void lowPassPair##Name(const float* mixSin, const float* mixCos,       \
                                                   size_t count, const FloatTaps& taps,            \
                                                   float* outSin, float* outCos) {                 \
        Set::lowPassPair(mixSin, mixCos, count, taps, outSin, outCos);                             \
    }                                                                                              \
    [[gnu::target(Target)]] void lowPassTwoPairs##Name(                                            \
        const float* mixSin, const float* mixCos, size_t count, const FloatTaps& first,            \
        const FloatTaps& second, float* firstSin, float* firstCos, float* secondSin,               \
        float* secondCos) {                                                                        \
        Set::lowPassTwoPairs(mixSin, mixCos, count, first, second, firstSin, firstCos, secondSin,  \
                             secondCos);                                                           \
    }                                                                                              \
    [[gnu::target(Target)]] void discriminate##Name(const float* ls, const float* lc,              \
                                                    size_t count, float* steps) {                  \
        Set::discriminate(ls, lc, count, steps);                                                   \
    }                                                                                              \
    [[gnu::target(Target)]] void toFrequencies##Name(                                              \
        const float* ls, const float* lc, size_t count, float base, float scale, float* out) {     \
        Set::toFrequencies(ls, lc, count, base, scale, out);                                       \
    }                                                                                              \
    [[gnu::target(Target)]] void twoToFrequencies##Name(                                           \
        const float* const* ls, const float* const* lc, size_t count, float base, float scale,     \
        float* const* out) {                                                                       \
        Set::twoToFrequencies(ls, lc, count, base, scale, out);                                    \
    }                                                                                              \
    [[gnu::target(Target)]] void interpolate##Name(                                                \
        const float* at, int first, int end, float offset, float drift, float shift, float* out) { \
        Set::interpolate(at, first, end, offset, drift, shift, out);                               \
    }                                                                                              \
    [[gnu::target(Target)]] void greyRow##Name(const float* grey, uint8_t* row) {                  \
        Set::greyRow(grey, row);                                                                   \
    }                                                                                              \
    constexpr Paths k##Name##Paths = {                                                             \
        filter##Name,          highPassAndMix##Name, analyticMix##Name,   lowPassPair##Name,       \
        lowPassTwoPairs##Name, discriminate##Name,   toFrequencies##Name, twoToFrequencies##Name,  \
        interpolate##Name,     greyRow##Name};

// Each use defines ten functions and a table of them. The target attribute allows the wider
// instructions inside those functions alone, and the always-inlined bodies take on the target of
// the function they land in. Calling one on a processor without that set would stop at an illegal
// instruction.
KORA_PATH_FUNCTIONS(Avx512, "avx512f", Avx512)
KORA_PATH_FUNCTIONS(Avx2, "avx2", Avx2)
KORA_PATH_FUNCTIONS(Sse2, "sse2", Sse2)
#undef KORA_PATH_FUNCTIONS

const Paths& pathsFor(InstructionSet set) {
    // A plain lookup that does not ask whether the processor can run the set; SSE2 also serves any
    // value outside the listed ones.
    switch (set) {
        case InstructionSet::avx512:
            return kAvx512Paths;
        case InstructionSet::avx2:
            return kAvx2Paths;
        case InstructionSet::sse2:
            break;
    }
    return kSse2Paths;
}

// The set the loops take; the processor's widest unless told otherwise.
std::atomic<InstructionSet>& setTaken() {
    // Created on first use, so the processor is asked once and a call made during the start-up of
    // another source file already finds a valid value.
    static std::atomic<InstructionSet> taken{machineInstructionSet()};
    return taken;
}

const Paths& taken() {
    // Relaxed order is enough: the value only selects among constant tables, and no other data is
    // published along with it. It is read anew for every call, so a change applies from the next
    // call on and no call mixes two paths.
    return pathsFor(setTaken().load(std::memory_order_relaxed));
}

}  // namespace

// Rounds the double taps to float once, ahead of the loops, which then work in float throughout
// and fit twice as many values in a vector as doubles would.
FloatTaps floatTaps(const FilterTaps& taps) {
    FloatTaps out{};
    for (int k = 0; k < kFilterTaps; ++k) out.at[k] = static_cast<float>(taps[k]);
    return out;
}

// out[i] is the sum of taps.at[k] * x[i + k], so x must hold count + 23 floats. A count of 0
// writes nothing.
void filter(const float* x, float* out, size_t count, const FloatTaps& taps) {
    taken().filter(x, out, count, taps);
}

// x needs 23 floats beyond count; sine and cosine are read at the output's index and need just
// count entries, with the phase the caller wants at output 0.
void highPassAndMix(const float* x, const float* sine, const float* cosine, size_t count,
                    const FloatTaps& highPass, float* mixSin, float* mixCos) {
    taken().highPassAndMix(x, sine, cosine, count, highPass, mixSin, mixCos);
}

// x feeds the quadrature filter and needs count + 23 floats, inPhase only count. The outputs are
// in the sign convention of highPassAndMix, so the same discriminator follows either.
void analyticMix(const float* x, const float* inPhase, float offset, const float* sine,
                 const float* cosine, size_t count, const FloatTaps& quadrature, float* outSin,
                 float* outCos) {
    taken().analyticMix(x, inPhase, offset, sine, cosine, count, quadrature, outSin, outCos);
}

void lowPassPair(const float* mixSin, const float* mixCos, size_t count, const FloatTaps& taps,
                 float* outSin, float* outCos) {
    taken().lowPassPair(mixSin, mixCos, count, taps, outSin, outCos);
}

// Gives what two calls of lowPassPair with the two sets would, but loads the mixer products only
// once for both. Both inputs need 23 floats beyond count.
void lowPassTwoPairs(const float* mixSin, const float* mixCos, size_t count, const FloatTaps& first,
                     const FloatTaps& second, float* firstSin, float* firstCos, float* secondSin,
                     float* secondCos) {
    taken().lowPassTwoPairs(mixSin, mixCos, count, first, second, firstSin, firstCos, secondSin,
                            secondCos);
}

// Writes count steps in radians per sample from count + 1 pairs; a caller working in pieces has to
// carry the last pair over into the next piece.
void discriminate(const float* ls, const float* lc, size_t count, float* steps) {
    taken().discriminate(ls, lc, count, steps);
}

// With scale as rate / 2 pi and base as the oscillator's frequency the results are in hertz: at
// 8000 samples/s a step of 0.5236 adds about 667 Hz to base.
void discriminateToFrequencies(const float* ls, const float* lc, size_t count, float base,
                               float scale, float* out) {
    taken().toFrequencies(ls, lc, count, base, scale, out);
}

// Fills out[first] to out[end - 1], indexed like at and not from 0.
void interpolateCubic(const float* at, int first, int end, float offset, float drift, float shift,
                      float* out) {
    taken().interpolate(at, first, end, offset, drift, shift, out);
}

void discriminateTwoToFrequencies(const float* const* ls, const float* const* lc, size_t count,
                                  float base, float scale, float* const* out) {
    taken().twoToFrequencies(ls, lc, count, base, scale, out);
}

// Reads kLineSamples floats and writes exactly 3 * kLineSamples bytes, equal blue, green and red
// for each pixel; any padding of the row is left to the caller.
void greyRow(const float* grey, uint8_t* row) {
    taken().greyRow(grey, row);
}

void takeInstructionSet(InstructionSet set) {
    // A set the processor lacks is ignored without a sign, and the previous one stays;
    // instructionSetTaken tells which one holds. This check is what keeps the dispatched calls
    // from reaching instructions the machine cannot run.
    if (processorRuns(set)) setTaken().store(set);
}

InstructionSet instructionSetTaken() {
    return setTaken().load();
}

bool processorRuns(InstructionSet set) {
    // Needed when this runs before the program's constructors, as it may through the first use of
    // setTaken; repeating it does no harm.
    __builtin_cpu_init();
    switch (set) {
        case InstructionSet::avx512:
            // The feature asked for must match the target string of the same set in
            // KORA_PATH_FUNCTIONS: if a path is compiled for more, it has to be tested for here
            // too.
            return __builtin_cpu_supports("avx512f");
        case InstructionSet::avx2:
            return __builtin_cpu_supports("avx2");
        case InstructionSet::sse2:
            break;
    }
    return true;
}

InstructionSet machineInstructionSet() {
    // Widest first, because the first set that runs is returned.
    for (InstructionSet set : {InstructionSet::avx512, InstructionSet::avx2}) {
        if (processorRuns(set)) return set;
    }
    return InstructionSet::sse2;
}

// Returns string literals, which stay valid for the whole run and must not be freed.
const char* instructionSetName(InstructionSet set) {
    switch (set) {
        case InstructionSet::avx512:
            return "AVX-512";
        case InstructionSet::avx2:
            return "AVX2";
        case InstructionSet::sse2:
            break;
    }
    return "SSE2";
}

// Like the other functions ending in With, it goes straight to the named set, leaving the set
// taken unchanged and checking nothing: the caller must first make sure that processorRuns(set) is
// true. This allows the paths to be compared on the same input.
void filterWith(InstructionSet set, const float* x, float* out, size_t count,
                const FloatTaps& taps) {
    pathsFor(set).filter(x, out, count, taps);
}

void highPassAndMixWith(InstructionSet set, const float* x, const float* sine, const float* cosine,
                        size_t count, const FloatTaps& highPass, float* mixSin, float* mixCos) {
    pathsFor(set).highPassAndMix(x, sine, cosine, count, highPass, mixSin, mixCos);
}

void analyticMixWith(InstructionSet set, const float* x, const float* inPhase, float offset,
                     const float* sine, const float* cosine, size_t count,
                     const FloatTaps& quadrature, float* outSin, float* outCos) {
    pathsFor(set).analyticMix(x, inPhase, offset, sine, cosine, count, quadrature, outSin, outCos);
}

void lowPassPairWith(InstructionSet set, const float* mixSin, const float* mixCos, size_t count,
                     const FloatTaps& taps, float* outSin, float* outCos) {
    pathsFor(set).lowPassPair(mixSin, mixCos, count, taps, outSin, outCos);
}

// The four outputs have to be separate arrays of count floats, as each block stores to all of them
// before the next block is read.
void lowPassTwoPairsWith(InstructionSet set, const float* mixSin, const float* mixCos, size_t count,
                         const FloatTaps& first, const FloatTaps& second, float* firstSin,
                         float* firstCos, float* secondSin, float* secondCos) {
    pathsFor(set).lowPassTwoPairs(mixSin, mixCos, count, first, second, firstSin, firstCos,
                                  secondSin, secondCos);
}

void discriminateWith(InstructionSet set, const float* ls, const float* lc, size_t count,
                      float* steps) {
    pathsFor(set).discriminate(ls, lc, count, steps);
}

void discriminateToFrequenciesWith(InstructionSet set, const float* ls, const float* lc,
                                   size_t count, float base, float scale, float* out) {
    pathsFor(set).toFrequencies(ls, lc, count, base, scale, out);
}

// Short stretches take different routes by set: ten outputs are made singly with 16 lanes, but
// with overlapping vectors at 8 or 4.
void interpolateCubicWith(InstructionSet set, const float* at, int first, int end, float offset,
                          float drift, float shift, float* out) {
    pathsFor(set).interpolate(at, first, end, offset, drift, shift, out);
}

void discriminateTwoToFrequenciesWith(InstructionSet set, const float* const* ls,
                                      const float* const* lc, size_t count, float base, float scale,
                                      float* const* out) {
    pathsFor(set).twoToFrequencies(ls, lc, count, base, scale, out);
}

// The AVX-512 and AVX2 paths run the shuffle variant and SSE2 the pairwise one, so comparing two
// sets here covers both ways of packing.
void greyRowWith(InstructionSet set, const float* grey, uint8_t* row) {
    pathsFor(set).greyRow(grey, row);
}
