// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning aids' analysis of one second of input, in buffers of one frame as the station
// hands them over: fifteen spectra of 250 bands and fifteen input levels. The counter
// core_percent is the share of one core it takes to keep up with the input in real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "rx/tuning/input_analysis.h"
#include "signal/signal_format.h"
#include "tests/support/eight_bit_tone.h"

namespace {

void analyseOneSecond(benchmark::State& run) {
    const int rate = static_cast<int>(run.range(0));
    const std::vector<uint8_t> input = eightBitTone(rate, 1700, 0.6, static_cast<size_t>(rate));
    InputAnalyser analyser(rate);
    float sink = 0;
    int slices = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        for (size_t at = 0; at < input.size(); at += kFrameSamples) {
            const size_t count = std::min<size_t>(kFrameSamples, input.size() - at);
            analyser.analyse(input.data() + at, count,
                             [&](const float* bands, const InputLevel& l) {
                                 sink += bands[125] + l.peak;
                                 ++slices;
                             });
        }
        benchmark::DoNotOptimize(sink);
    }
    // Seconds of work per second of input, as a percentage of one core.
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    run.counters["core_percent"] = 100.0 * spent.count() / static_cast<double>(run.iterations());
    run.counters["slices_per_second"] =
        static_cast<double>(slices) / static_cast<double>(run.iterations());
}

}  // namespace

BENCHMARK(analyseOneSecond)->Arg(kLowRate)->Arg(kHighRate)->Unit(benchmark::kMicrosecond);
