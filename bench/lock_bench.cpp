// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver, demodulation to picture, frame by frame on the station's own signal
// (the test card, clean or at 20 dB, the sender's clock 500 ppm fast), once the lock holds: it
// must keep far inside one frame time. Pinned to one core, and set against the multiply-add
// peak that core gives in the same run. And the whole chain over many frames from the start,
// search included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "bench/machine_peak.h"
#include "rx/lock/demodulator_kernels.h"
#include "rx/lock/line_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/test_picture.h"

namespace {

constexpr size_t kFrame = kFrameSamples;

std::vector<uint8_t> signal(int64_t frames, double snrDb = 20) {
    TxPicture card;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) card.cells[y][x] = testPictureLevel(x, y);
    }
    impaired::Path path;
    path.clockPpm = 500;
    path.snrDb = snrDb;
    return impaired::record(card, {{0, frames, 0}}, path);
}

// The chain's arithmetic per sample, in multiply-adds: high-pass 24, mixer 2, the chosen
// low-pass 48 (sine and cosine), the discriminator about 13, the power 6 and the lock about 25;
// and another low-pass and discriminator pass through the widest filter when the chosen one is
// narrower.
double multiplyAddsPerSample(bool widestToo) {
    const double onePass = 48 + 13;
    return 24 + 2 + onePass + 6 + 25 + (widestToo ? onePass : 0);
}

// Arguments: the signal-to-noise ratio in dB, 0 for a clean signal; the instruction set the
// demodulator's loops take, narrowest (0) to widest (2).
void lockedFrame(benchmark::State& run) {
    const double snrDb = run.range(0) == 0 ? INFINITY : static_cast<double>(run.range(0));
    const auto set = static_cast<InstructionSet>(run.range(1));
    if (!processorRuns(set)) return run.SkipWithError("not on this processor");
    const std::vector<uint8_t> samples = signal(40, snrDb);
    takeInstructionSet(set);
    run.SetLabel(instructionSetName(set) +
                 std::string(set == machineInstructionSet() ? " (this processor's)" : ""));
    PinnedToOneCore pinned;
    const double peak = avx2MultiplyAddPeak();
    LineLockReceiver receiver(kLowRate, true);
    size_t at = 0;
    // Lock first; then each iteration is one more frame of the held signal.
    for (int i = 0; i < 4; ++i, at += kFrame) receiver.receive(samples.data() + at, kFrame);
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run) {
        if (at + kFrame > samples.size()) at = 4 * kFrame;
        receiver.receive(samples.data() + at, kFrame, [&](const uint8_t*) { ++frames; });
        at += kFrame;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    takeInstructionSet(machineInstructionSet());
    const LockStatus status = receiver.status();
    if (status.state != LockState::locked) run.SkipWithError("the lock did not hold");
    run.counters["pictures"] = static_cast<double>(frames);
    // The time the frame's arithmetic takes at the peak, over the time a frame took.
    const double atPeak = multiplyAddsPerSample(status.lowPass != kWidestLowPass) * kFrame / peak;
    run.counters["of_peak"] = atPeak * static_cast<double>(run.iterations()) / took.count();
    run.counters["peak_G_per_s"] = peak / 1e9;
}
BENCHMARK(lockedFrame)
    ->ArgNames({"snr_dB", "set"})
    ->ArgsProduct({{0, 20}, {2, 1, 0}})
    ->Unit(benchmark::kMicrosecond);

void searchAndLock(benchmark::State& run) {
    const std::vector<uint8_t> samples = signal(3);
    for (auto _ : run) {
        LineLockReceiver receiver(kLowRate, true);
        for (size_t at = 0; at + kFrame <= samples.size(); at += kFrame) {
            receiver.receive(samples.data() + at, kFrame);
        }
        benchmark::DoNotOptimize(receiver.rows());
    }
}
BENCHMARK(searchAndLock)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void streamDemodulation(benchmark::State& run) {
    const std::vector<uint8_t> samples = signal(2);
    StreamDemodulator demodulator(kLowRate);
    std::vector<float> frequencies;
    WideBandPower power;
    for (auto _ : run) {
        frequencies.clear();
        power.meanSquare.clear();
        power.meanFourth.clear();
        demodulator.process(samples.data(), kFrame, frequencies, power);
        benchmark::DoNotOptimize(frequencies.data());
    }
}
BENCHMARK(streamDemodulation)->Unit(benchmark::kMicrosecond);

}  // namespace
