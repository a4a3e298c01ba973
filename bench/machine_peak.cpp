// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/machine_peak.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// Each chain steps x = x * 0.5 + 0.5 from 1, which stays 1 (no denormals, no overflow): a
// multiply and an add that depend on the step before, so many chains are needed to fill the
// units' latency. The compiler can neither drop nor merge the steps.
constexpr int64_t kSteps = 200000;
constexpr int kTries = 7;

template <typename Run>
double bestRate(Run run, double multiplyAddsPerStep) {
    double best = 0;
    for (int i = 0; i < kTries; ++i) {
        const auto start = std::chrono::steady_clock::now();
        volatile float sink = run();
        (void)sink;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, multiplyAddsPerStep * kSteps / took.count());
    }
    return best;
}

// Twelve chains of 8 lanes: with the factor and the term, 14 of the 16 vector registers.
[[gnu::target("avx2"), gnu::noinline]] float avx2Chains() {
    typedef float Vector __attribute__((vector_size(32)));
    constexpr int kChains = 12;
    const Vector half = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    Vector x[kChains];
    for (Vector& chain : x) chain = half + half;
    for (int64_t step = 0; step < kSteps; ++step) {
#pragma GCC unroll 12
        for (Vector& chain : x) chain = chain * half + half;
    }
    Vector sum = x[0];
    for (int c = 1; c < kChains; ++c) sum += x[c];
    return sum[0] + sum[7];
}

// Twenty chains of 16 lanes, in 22 of the 32 registers.
[[gnu::target("avx512f"), gnu::noinline]] float avx512Chains() {
    typedef float Vector __attribute__((vector_size(64)));
    constexpr int kChains = 20;
    Vector half;
    for (int lane = 0; lane < 16; ++lane) half[lane] = 0.5f;
    Vector x[kChains];
    for (Vector& chain : x) chain = half + half;
    for (int64_t step = 0; step < kSteps; ++step) {
#pragma GCC unroll 20
        for (Vector& chain : x) chain = chain * half + half;
    }
    Vector sum = x[0];
    for (int c = 1; c < kChains; ++c) sum += x[c];
    return sum[0] + sum[15];
}

}  // namespace

double avx2MultiplyAddPeak() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) return 0;
    return bestRate(avx2Chains, 12 * 8);
}

double avx512MultiplyAddPeak() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx512f")) return 0;
    return bestRate(avx512Chains, 20 * 16);
}

PinnedToOneCore::PinnedToOneCore() {
    CPU_ZERO(&before_);
    const int core = sched_getcpu();
    if (core < 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
}

PinnedToOneCore::~PinnedToOneCore() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
}
