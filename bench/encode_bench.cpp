// SPDX-License-Identifier: GPL-3.0-or-later
// kora encode of 1,000 and of 100,000 frames (23 MB and 2.3 GB of WAV), run as the program
// itself: wall time per run and the child's peak memory, which stays the same at any count
// since the sound is written frame by frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/kora_run.h"
#include "tests/support/test_picture.h"

namespace {

void BM_EncodeFrames(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kora-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string picture = folder + "/card.ppm";
    writeTestPicture(picture);
    const std::string sound = folder + "/card.wav";
    long peakKilobytes = 0;
    for (auto _ : state) {
        const KoraRun run = runKoraMeasured(
            {"encode", picture, "-o", sound, "--frames", std::to_string(state.range(0))});
        std::filesystem::remove(sound);
        if (!run.succeeded) {
            state.SkipWithError("kora encode failed");
            break;
        }
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_EncodeFrames)
    ->ArgName("frames")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
