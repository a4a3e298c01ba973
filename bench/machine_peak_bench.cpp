// SPDX-License-Identifier: GPL-3.0-or-later
// The multiply-add peak of one core, AVX2 and AVX-512, that the chain's figures are set against.
#include <benchmark/benchmark.h>

#include "bench/machine_peak.h"

namespace {

void multiplyAddPeak(benchmark::State& run) {
    PinnedToOneCore pinned;
    double avx2 = 0, avx512 = 0;
    for (auto _ : run) {
        avx2 = avx2MultiplyAddPeak();
        avx512 = avx512MultiplyAddPeak();
    }
    run.counters["avx2_G_per_s"] = avx2 / 1e9;
    run.counters["avx512_G_per_s"] = avx512 / 1e9;
}
BENCHMARK(multiplyAddPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
