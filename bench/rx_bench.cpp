// SPDX-License-Identifier: GPL-3.0-or-later
// One received frame at the start settings (the settings records' defaults): demodulation and
// picture reconstruction, which together must keep well inside one frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rx/demodulator.h"
#include "rx/rx_picture.h"
#include "tests/reference/demodulator_reference.h"
#include "tests/reference/rx_picture_reference.h"

namespace {

// A subcarrier swept between 1500 and 2000 Hz, as a picture would modulate it.
std::vector<uint8_t> receivedFrame() {
    std::vector<uint8_t> samples(kMaxFrameLength + 1);
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(phase)));
        const double frequency = 1750 + 250 * std::sin(i * 0.01);
        phase += 2 * 3.141592653589793 * frequency / kLowRate;
    }
    return samples;
}

void demodulateAndReconstruct(benchmark::State& run) {
    const DemodulatorSettings demodulator;
    const PictureSettings layout;
    const std::vector<uint8_t> input = receivedFrame();
    DemodulatorArrays arrays;
    RxPicture picture;
    for (auto _ : run) {
        demodulateFrame(arrays, demodulator, input.data());
        reconstructRxPicture(picture, arrays.demodBuffer, layout);
        benchmark::DoNotOptimize(picture.storage.data());
    }
    // What was timed is what the step-by-step chain makes.
    const std::vector<float> plain = reference::plainChain(input, demodulator, {});
    if (!std::equal(plain.begin(), plain.end(), arrays.demodBuffer.begin())) {
        run.SkipWithError("the demodulator differs from the step-by-step chain");
    }
}
BENCHMARK(demodulateAndReconstruct)->Unit(benchmark::kMicrosecond);

// The same frame through the step-by-step chain and reconstruction: what the fast code gains.
void stepByStepDemodulateAndReconstruct(benchmark::State& run) {
    const DemodulatorSettings demodulator;
    const PictureSettings layout;
    const std::vector<uint8_t> input = receivedFrame();
    RxPicture picture;
    reconstructRxPicture(picture, {}, layout);
    for (auto _ : run) {
        std::vector<float> entries = reference::plainChain(input, demodulator, {});
        entries.resize(kDemodBufferSize, 0.0f);
        reference::reconstructStepByStep(picture.storage, entries, layout);
        benchmark::DoNotOptimize(picture.storage.data());
    }
}
BENCHMARK(stepByStepDemodulateAndReconstruct)->Unit(benchmark::kMicrosecond);

void demodulateOnly(benchmark::State& run) {
    const DemodulatorSettings demodulator;
    const std::vector<uint8_t> input = receivedFrame();
    DemodulatorArrays arrays;
    for (auto _ : run) {
        demodulateFrame(arrays, demodulator, input.data());
        benchmark::DoNotOptimize(arrays.demodBuffer.data());
    }
}
BENCHMARK(demodulateOnly)->Unit(benchmark::kMicrosecond);

void reconstructOnly(benchmark::State& run) {
    const PictureSettings layout;
    const std::vector<uint8_t> input = receivedFrame();
    DemodulatorArrays arrays;
    demodulateFrame(arrays, DemodulatorSettings{}, input.data());
    RxPicture picture;
    for (auto _ : run) {
        reconstructRxPicture(picture, arrays.demodBuffer, layout);
        benchmark::DoNotOptimize(picture.storage.data());
    }
}
BENCHMARK(reconstructOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
