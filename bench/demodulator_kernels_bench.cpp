// SPDX-License-Identifier: GPL-3.0-or-later
// The demodulator's filter and discriminator on one frame's samples, and its low-passes in the
// receiver's steps, through each instruction set's path, pinned to one core, and set against the
// core's multiply-add peak in the same run. The label names the path this processor takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/machine_peak.h"
#include "rx/lock/demodulator_kernels.h"
#include "signal/signal_format.h"

namespace {

constexpr size_t kSamples = kFrameSamples;

std::vector<float> wave(size_t count, double step) {
    std::vector<float> values(count);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(60 * std::sin(step * static_cast<double>(i)));
    return values;
}

void label(benchmark::State& run, InstructionSet set) {
    std::string text = instructionSetName(set);
    if (set == machineInstructionSet()) text += " (this processor's)";
    run.SetLabel(text);
}

// Argument: the instruction set, narrowest first.
void filterFrame(benchmark::State& run) {
    const auto set = static_cast<InstructionSet>(run.range(0));
    if (!processorRuns(set)) return run.SkipWithError("not on this processor");
    const std::vector<float> x = wave(kSamples + kFilterTaps - 1, 0.9);
    std::vector<float> out(kSamples);
    const FloatTaps taps = floatTaps(kLowPass1200Taps);
    PinnedToOneCore pinned;
    const double peak = avx2MultiplyAddPeak();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        filterWith(set, x.data(), out.data(), kSamples, taps);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    label(run, set);
    // The time its multiply-adds take at the core's AVX2 peak, over the time they took.
    run.counters["of_avx2_peak"] =
        kFilterTaps * kSamples / peak * static_cast<double>(run.iterations()) / took.count();
}
BENCHMARK(filterFrame)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The low-passes as the receiver runs them, 64 samples a call: one (chosen, or the widest alone)
// or two (chosen and widest) over both mixer products. Arguments: the instruction set, the
// low-passes.
void lowPassSteps(benchmark::State& run) {
    const auto set = static_cast<InstructionSet>(run.range(0));
    const bool two = run.range(1) == 2;
    if (!processorRuns(set)) return run.SkipWithError("not on this processor");
    constexpr size_t kStep = 64;
    const std::vector<float> sine = wave(kSamples + kFilterTaps - 1, 0.9);
    const std::vector<float> cosine = wave(kSamples + kFilterTaps - 1, 0.8);
    std::vector<float> out[4];
    for (std::vector<float>& values : out) values.resize(kSamples);
    const FloatTaps chosen = floatTaps(kLowPass1200Taps), widest = floatTaps(kLowPass1500Taps);
    PinnedToOneCore pinned;
    const double peak = avx2MultiplyAddPeak();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        for (size_t p = 0; p < kSamples; p += kStep) {
            if (two) {
                lowPassTwoPairsWith(set, sine.data() + p, cosine.data() + p, kStep, chosen, widest,
                                    out[0].data() + p, out[1].data() + p, out[2].data() + p,
                                    out[3].data() + p);
            } else {
                lowPassPairWith(set, sine.data() + p, cosine.data() + p, kStep, chosen,
                                out[0].data() + p, out[1].data() + p);
            }
        }
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    label(run, set);
    const double filters = two ? 4 : 2;
    run.counters["of_avx2_peak"] = filters * kFilterTaps * kSamples / peak *
                                   static_cast<double>(run.iterations()) / took.count();
}
BENCHMARK(lowPassSteps)
    ->ArgNames({"set", "low_passes"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

void discriminateFrame(benchmark::State& run) {
    const auto set = static_cast<InstructionSet>(run.range(0));
    if (!processorRuns(set)) return run.SkipWithError("not on this processor");
    const std::vector<float> sine = wave(kSamples + 1, 0.3);
    const std::vector<float> cosine = wave(kSamples + 1, 0.31);
    std::vector<float> steps(kSamples);
    PinnedToOneCore pinned;
    for (auto _ : run) {
        discriminateWith(set, sine.data(), cosine.data(), kSamples, steps.data());
        benchmark::DoNotOptimize(steps.data());
        benchmark::ClobberMemory();
    }
    label(run, set);
}
BENCHMARK(discriminateFrame)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
