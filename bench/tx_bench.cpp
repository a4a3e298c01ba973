// SPDX-License-Identifier: GPL-3.0-or-later
// The transmit chain per frame: one synthesised frame at each rate, and one grey conversion
// of a 93 by 120 picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/reference/synthesis_reference.h"
#include "tx/grey_conversion.h"
#include "tx/synthesis.h"

namespace {

TxPicture benchPicture() {
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> grey(0, 255);
    TxPicture picture;
    for (auto& row : picture.cells) {
        for (int16_t& cell : row) cell = static_cast<int16_t>(grey(generator));
    }
    return picture;
}

void BM_SynthesiseFrame(benchmark::State& state) {
    const TxPicture picture = benchPicture();
    const auto rate = static_cast<int32_t>(state.range(0));
    std::vector<int16_t> frames(2 * kFrameSamples, 0);
    for (auto _ : state) {
        synthesiseFrame(picture, rate, frames.data());
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
    // What was timed is what the algorithm, written out step by step, makes.
    if (frames != reference::plainFrame(0, picture, rate)) {
        state.SkipWithError("the synthesis differs from the step-by-step frame");
    }
}
BENCHMARK(BM_SynthesiseFrame)->Arg(kLowRate)->Arg(kHighRate)->Unit(benchmark::kMicrosecond);

// The same frame step by step, in extended precision with the sine taken directly.
void BM_SynthesiseFrameStepByStep(benchmark::State& state) {
    const TxPicture picture = benchPicture();
    const auto rate = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<int16_t> frames = reference::plainFrame(0, picture, rate);
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_SynthesiseFrameStepByStep)->Arg(kLowRate)->Unit(benchmark::kMicrosecond);

void BM_ConvertToTxPicture(benchmark::State& state) {
    constexpr int kRowBytes = 280;
    std::mt19937 generator(12);
    std::vector<uint8_t> rows(kRowBytes * kTxRows);
    for (uint8_t& byte : rows) byte = static_cast<uint8_t>(generator());
    TxPicture picture;
    for (auto _ : state) {
        convertToTxPicture(rows.data(), kRowBytes, picture);
        benchmark::DoNotOptimize(&picture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertToTxPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
