// One received frame at the start settings (the settings records' defaults): demodulation and
// picture reconstruction, which together must keep well inside one frame time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "rx/demodulator.h"
#include "rx/rx_picture.h"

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
}
BENCHMARK(demodulateAndReconstruct)->Unit(benchmark::kMicrosecond);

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
