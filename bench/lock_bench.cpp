// The locked receiver, demodulation to picture, frame by frame on the station's own signal
// (the test card at 20 dB, the sender's clock 500 ppm fast), once the lock holds: it must
// keep far inside one frame time. The same on a clean signal, shown through the full band.
// And the whole chain over many frames from the start, search included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

void lockedFrames(benchmark::State& run, double snrDb) {
    const std::vector<uint8_t> samples = signal(40, snrDb);
    LineLockReceiver receiver(kLowRate, true);
    size_t at = 0;
    // Lock first; then each iteration is one more frame of the held signal.
    for (int i = 0; i < 4; ++i, at += kFrame) receiver.receive(samples.data() + at, kFrame);
    int64_t frames = 0;
    for (auto _ : run) {
        if (at + kFrame > samples.size()) at = 4 * kFrame;
        receiver.receive(samples.data() + at, kFrame, [&](const uint8_t*) { ++frames; });
        at += kFrame;
    }
    if (receiver.status().state != LockState::locked) run.SkipWithError("the lock did not hold");
    run.counters["pictures"] = static_cast<double>(frames);
}

void lockedFrame(benchmark::State& run) {
    lockedFrames(run, 20);
}
BENCHMARK(lockedFrame)->Unit(benchmark::kMicrosecond);

void lockedCleanFrame(benchmark::State& run) {
    lockedFrames(run, INFINITY);
}
BENCHMARK(lockedCleanFrame)->Unit(benchmark::kMicrosecond);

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
