// SPDX-License-Identifier: GPL-3.0-or-later
// The lock's figures on the station's own signal through impaired paths (the test card, 20
// frames from the start of a recording): frames until the lock held, the residual sideways
// drift of the picture in samples per frame, and the as-shown correlation with the sent
// picture, for 20, 10 and 6 dB of noise in a 3 kHz band and clocks 500 and 2000 ppm off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "rx/lock/line_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/picture_match.h"
#include "tests/support/test_picture.h"

namespace {

constexpr size_t kFrame = kFrameSamples;
constexpr int kFrames = 20;
// Frames left out of the drift and correlation while the loop settles.
constexpr size_t kSettling = 3;

void lockFigures(benchmark::State& run) {
    TxPicture card;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) card.cells[y][x] = testPictureLevel(x, y);
    }
    impaired::Path path;
    path.snrDb = static_cast<double>(run.range(0));
    path.clockPpm = static_cast<double>(run.range(1));
    path.seed = 7;
    const std::vector<uint8_t> samples = impaired::record(card, {{0, kFrames, 0}}, path);

    int framesToLock = -1;
    std::vector<double> shifts, correlations;
    for (auto _ : run) {
        LineLockReceiver receiver(kLowRate, true);
        framesToLock = -1;
        shifts.clear();
        correlations.clear();
        for (size_t at = 0, frame = 1; at < samples.size(); at += kFrame, ++frame) {
            const size_t count = std::min(kFrame, samples.size() - at);
            receiver.receive(samples.data() + at, count, [&](const uint8_t* rows) {
                const picture_match::GreyPicture grey = picture_match::greyOfRows(rows);
                shifts.push_back(picture_match::horizontalShift(grey, card));
                correlations.push_back(picture_match::shownCorrelation(grey, card, false));
            });
            if (framesToLock < 0 && receiver.status().state == LockState::locked) {
                framesToLock = static_cast<int>(frame);
            }
        }
    }
    // Least-squares slope of the sideways position over the settled frames.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, correlation = 0;
    for (size_t i = kSettling; i < shifts.size(); ++i) {
        const double x = static_cast<double>(i);
        n += 1;
        sx += x;
        sy += shifts[i];
        sxx += x * x;
        sxy += x * shifts[i];
        correlation += correlations[i];
    }
    run.counters["frames_to_lock"] = framesToLock;
    run.counters["drift_samples_per_frame"] = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0;
    run.counters["offset_samples"] = n > 0 ? sy / n : 0;
    run.counters["shown_correlation"] = n > 0 ? correlation / n : 0;
}
BENCHMARK(lockFigures)
    ->ArgNames({"snr_dB", "ppm"})
    ->ArgsProduct({{20, 10, 6}, {500, -500, 2000, -2000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
