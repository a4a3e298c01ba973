// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/demodulator_kernels.h"

#include <atomic>

namespace {

// Float vectors of Lanes lanes, read and written at any float's address. (The typedef form:
// this compiler drops a dependent vector size written with using.)
template <size_t Lanes>
struct Vectors {
    typedef float Value __attribute__((vector_size(Lanes * sizeof(float))));
    typedef float Unaligned
        __attribute__((vector_size(Lanes * sizeof(float)), aligned(4), may_alias));
};

float tapSum(const float* x, const FloatTaps& taps) {
    float sum = taps.at[0] * x[0];
    for (int k = 1; k < kFilterTaps; ++k) sum += taps.at[k] * x[k];
    return sum;
}

// Accumulators vectors of outputs at a time, so that the additions of one tap into each overlap
// the latency of the one before; then whole vectors one at a time; then single outputs. Every
// lane sums its own output in tap order, which makes the result independent of the width.
template <size_t Lanes, size_t Accumulators>
[[gnu::always_inline]] inline void filterBody(const float* x, float* out, size_t count,
                                              const FloatTaps& taps) {
    using Value = typename Vectors<Lanes>::Value;
    using Unaligned = typename Vectors<Lanes>::Unaligned;
    constexpr size_t kBlock = Lanes * Accumulators;
    size_t p = 0;
    for (; p + kBlock <= count; p += kBlock) {
        const float* in = x + p;
        Value sums[Accumulators];
#pragma GCC unroll 8
        for (size_t a = 0; a < Accumulators; ++a)
            sums[a] = taps.at[0] * *reinterpret_cast<const Unaligned*>(in + a * Lanes);
            // A loop over the taps, not unrolled: unrolled, the compiler loads far ahead and
            // spills.
#pragma GCC unroll 1
        for (int k = 1; k < kFilterTaps; ++k) {
            const float tap = taps.at[k];
#pragma GCC unroll 8
            for (size_t a = 0; a < Accumulators; ++a)
                sums[a] += tap * *reinterpret_cast<const Unaligned*>(in + k + a * Lanes);
        }
#pragma GCC unroll 8
        for (size_t a = 0; a < Accumulators; ++a)
            *reinterpret_cast<Unaligned*>(out + p + a * Lanes) = sums[a];
    }
    for (; p + Lanes <= count; p += Lanes) {
        const float* in = x + p;
        Value sum = taps.at[0] * *reinterpret_cast<const Unaligned*>(in);
#pragma GCC unroll 24
        for (int k = 1; k < kFilterTaps; ++k)
            sum += taps.at[k] * *reinterpret_cast<const Unaligned*>(in + k);
        *reinterpret_cast<Unaligned*>(out + p) = sum;
    }
    for (; p < count; ++p) out[p] = tapSum(x + p, taps);
}

// v held to -1..1. Without wider vectors the processor has no select, and a compare with
// masks costs four instructions where a maximum and a minimum, which give the same (v is kept
// where it compares false, NaN included), cost one.
template <typename Value>
[[gnu::always_inline]] inline void holdToUnit(Value& v) {
    v = v < -1.0f ? -1.0f : v;
    v = v > 1.0f ? 1.0f : v;
}

[[gnu::always_inline]] inline void holdToUnit(Vectors<4>::Value& v) {
    const Vectors<4>::Value one = {1.0f, 1.0f, 1.0f, 1.0f};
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
    const Value cross = s0 * c1 - c0 * s1;
    const Value energy = s0 * s0 + c0 * c0 + s1 * s1 + c1 * c1 + 1e-20f;
    Value v = 2 * cross / energy;
    holdToUnit(v);
    const Value v2 = v * v;
    step = v * (1.0f + v2 * (1.0f / 6 + v2 * (3.0f / 40 + v2 * (5.0f / 112))));
}

template <size_t Lanes>
[[gnu::always_inline]] inline void discriminateBody(const float* ls, const float* lc, size_t count,
                                                    float* steps) {
    using Value = typename Vectors<Lanes>::Value;
    using Unaligned = typename Vectors<Lanes>::Unaligned;
    size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        const Value s0 = *reinterpret_cast<const Unaligned*>(ls + i);
        const Value c0 = *reinterpret_cast<const Unaligned*>(lc + i);
        const Value s1 = *reinterpret_cast<const Unaligned*>(ls + i + 1);
        const Value c1 = *reinterpret_cast<const Unaligned*>(lc + i + 1);
        Value step;
        phaseStep(s0, c0, s1, c1, step);
        *reinterpret_cast<Unaligned*>(steps + i) = step;
    }
    for (; i < count; ++i) phaseStep(ls[i], lc[i], ls[i + 1], lc[i + 1], steps[i]);
}

// Six accumulators hide the two-cycle latency of an addition at two additions a cycle.
constexpr size_t kAccumulators = 6;

[[gnu::target("avx512f")]] void filterAvx512(const float* x, float* out, size_t count,
                                             const FloatTaps& taps) {
    filterBody<16, kAccumulators>(x, out, count, taps);
}

[[gnu::target("avx2")]] void filterAvx2(const float* x, float* out, size_t count,
                                        const FloatTaps& taps) {
    filterBody<8, kAccumulators>(x, out, count, taps);
}

void filterSse2(const float* x, float* out, size_t count, const FloatTaps& taps) {
    filterBody<4, kAccumulators>(x, out, count, taps);
}

[[gnu::target("avx512f")]] void discriminateAvx512(const float* ls, const float* lc, size_t count,
                                                   float* steps) {
    discriminateBody<16>(ls, lc, count, steps);
}

[[gnu::target("avx2")]] void discriminateAvx2(const float* ls, const float* lc, size_t count,
                                              float* steps) {
    discriminateBody<8>(ls, lc, count, steps);
}

void discriminateSse2(const float* ls, const float* lc, size_t count, float* steps) {
    discriminateBody<4>(ls, lc, count, steps);
}

using FilterPath = void (*)(const float*, float*, size_t, const FloatTaps&);
using DiscriminatorPath = void (*)(const float*, const float*, size_t, float*);

FilterPath filterPath(InstructionSet set) {
    switch (set) {
        case InstructionSet::avx512:
            return filterAvx512;
        case InstructionSet::avx2:
            return filterAvx2;
        case InstructionSet::sse2:
            break;
    }
    return filterSse2;
}

DiscriminatorPath discriminatorPath(InstructionSet set) {
    switch (set) {
        case InstructionSet::avx512:
            return discriminateAvx512;
        case InstructionSet::avx2:
            return discriminateAvx2;
        case InstructionSet::sse2:
            break;
    }
    return discriminateSse2;
}

// The set filter and discriminate take; the processor's widest unless told otherwise.
std::atomic<InstructionSet>& setTaken() {
    static std::atomic<InstructionSet> taken{machineInstructionSet()};
    return taken;
}

}  // namespace

FloatTaps floatTaps(const FilterTaps& taps) {
    FloatTaps out{};
    for (int k = 0; k < kFilterTaps; ++k) out.at[k] = static_cast<float>(taps[k]);
    return out;
}

void filter(const float* x, float* out, size_t count, const FloatTaps& taps) {
    filterPath(setTaken().load(std::memory_order_relaxed))(x, out, count, taps);
}

void discriminate(const float* ls, const float* lc, size_t count, float* steps) {
    discriminatorPath(setTaken().load(std::memory_order_relaxed))(ls, lc, count, steps);
}

void takeInstructionSet(InstructionSet set) {
    if (processorRuns(set)) setTaken().store(set);
}

InstructionSet instructionSetTaken() {
    return setTaken().load();
}

bool processorRuns(InstructionSet set) {
    __builtin_cpu_init();
    switch (set) {
        case InstructionSet::avx512:
            return __builtin_cpu_supports("avx512f");
        case InstructionSet::avx2:
            return __builtin_cpu_supports("avx2");
        case InstructionSet::sse2:
            break;
    }
    return true;
}

InstructionSet machineInstructionSet() {
    for (InstructionSet set : {InstructionSet::avx512, InstructionSet::avx2}) {
        if (processorRuns(set)) return set;
    }
    return InstructionSet::sse2;
}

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

void filterWith(InstructionSet set, const float* x, float* out, size_t count,
                const FloatTaps& taps) {
    filterPath(set)(x, out, count, taps);
}

void discriminateWith(InstructionSet set, const float* ls, const float* lc, size_t count,
                      float* steps) {
    discriminatorPath(set)(ls, lc, count, steps);
}
