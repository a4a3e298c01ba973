// SPDX-License-Identifier: GPL-3.0-or-later
// kora decode of a one-hour recording (5000 frames of 5760 samples at the station's 8000
// samples per second), made at 8000 or, as a sound card or SDR program would, at 48000 samples
// per second, run as the program itself: wall time per run (min and median of repetitions) and
// the child's peak memory. And eight such decodes at once against one in the same run: what
// the pictures cost must not grow with the processes beside.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/kora_run.h"
#include "tx/synthesis.h"

namespace {

constexpr int kFrames = 5000;

// The recording at rate (8000 or a whole multiple of it): a synthesised frame of a grey ramp,
// repeated for an hour, mono 16-bit; denser rates interpolated linearly between the samples.
std::string hourRecording(const std::string& folder, int rate) {
    const std::string path = folder + "/hour.wav";
    TxPicture picture;
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c)
            picture.cells[r][c] = static_cast<int16_t>(c * 255 / 92);
    }
    std::vector<int16_t> stereo(kFrameSamples * 2, 0);
    synthesiseFrame(picture, kLowRate, stereo.data());
    const int factor = rate / kLowRate;
    std::vector<int16_t> mono(static_cast<size_t>(kFrameSamples) * factor);
    for (size_t i = 0; i < mono.size(); ++i) {
        const size_t at = i / factor;
        const double between = static_cast<double>(i % factor) / factor;
        const int16_t from = stereo[2 * at];
        const int16_t to = stereo[2 * ((at + 1) % kFrameSamples)];
        mono[i] = static_cast<int16_t>(from + between * (to - from));
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    for (int i = 0; i < kFrames; ++i) sf_writef_short(file, mono.data(), mono.size());
    sf_close(file);
    return path;
}

std::string newFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kora-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

std::string picturesFolder(const std::string& folder, int n) {
    return folder + "/pictures-" + std::to_string(n);
}

// The words of a decode of sound into picturesFolder(folder, n).
std::vector<std::string> decodeArgs(const std::string& sound, const std::string& folder, int n,
                                    bool locked) {
    std::vector<std::string> args{"decode", sound, "-o", picturesFolder(folder, n)};
    if (!locked) args.insert(args.end(), {"--lock", "off"});
    return args;
}

// Every run decodes into an empty folder, as a first decode does, so that none is timed
// removing the pictures of the run before (what --overwrite would do); the emptying is not
// timed, and the file system has written out what it did before the run starts.
void emptyPictureFolders(benchmark::State& state, const std::string& folder, int count) {
    state.PauseTiming();
    for (int n = 0; n < count; ++n) {
        std::filesystem::remove_all(picturesFolder(folder, n));
        std::filesystem::create_directories(picturesFolder(folder, n));
    }
    sync();
    state.ResumeTiming();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// With the lock (the default) and with the manual chain, recorded at 8000 or 48000.
void BM_DecodeOneHour(benchmark::State& state) {
    const bool locked = state.range(0) == 1;
    const int rate = static_cast<int>(state.range(1));
    const std::string folder = newFolder();
    const std::vector<std::string> args =
        decodeArgs(hourRecording(folder, rate), folder, 0, locked);
    long peakKilobytes = 0;
    for (auto _ : state) {
        emptyPictureFolders(state, folder, 1);
        const KoraRun run = runKoraMeasured(args);
        if (!run.succeeded) {
            state.SkipWithError("kora decode failed");
            break;
        }
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    std::filesystem::remove_all(folder);
}

double fastest(const std::vector<double>& runs) {
    return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end());
}

double median(std::vector<double> runs) {
    if (runs.empty()) return 0;
    std::sort(runs.begin(), runs.end());
    const size_t half = runs.size() / 2;
    return runs.size() % 2 ? runs[half] : (runs[half - 1] + runs[half]) / 2;
}

// One locked decode alone, then eight at once, in turn, round by round: the fastest and the
// median of each, and eight decodes' throughput over one's in the same round (8 where nothing
// they share slows them and eight cores are free). And what a decode takes alone and, on
// average, among the eight: processor time, the same where nothing contends between them
// however busy the machine is otherwise; how often it waited (for its own threads, a lock, the
// disk) and was preempted. The machine's load when the rounds began tells how many cores were
// free.
void BM_EightDecodesAtOnce(benchmark::State& state) {
    constexpr int kAtOnce = 8;
    const std::string folder = newFolder();
    const std::string sound = hourRecording(folder, kLowRate);
    std::vector<std::vector<std::string>> args;
    for (int n = 0; n < kAtOnce; ++n) args.push_back(decodeArgs(sound, folder, n, true));
    std::vector<double> alone, together, throughput, aloneCpu, togetherCpu;
    std::vector<double> aloneWaits, togetherWaits, alonePreempted, togetherPreempted;
    double load = 0;
    getloadavg(&load, 1);
    for (auto _ : state) {
        emptyPictureFolders(state, folder, kAtOnce);
        auto start = std::chrono::steady_clock::now();
        const KoraRun one = runKoraMeasured(args[0]);
        alone.push_back(secondsSince(start));
        aloneCpu.push_back(one.cpuSeconds);
        aloneWaits.push_back(static_cast<double>(one.waits));
        alonePreempted.push_back(static_cast<double>(one.preemptions));
        bool succeeded = one.succeeded;
        emptyPictureFolders(state, folder, kAtOnce);
        start = std::chrono::steady_clock::now();
        std::vector<pid_t> running;
        for (const std::vector<std::string>& each : args) running.push_back(startKora(each));
        double cpu = 0, waits = 0, preempted = 0;
        for (pid_t pid : running) {
            const KoraRun each = waitForKora(pid);
            succeeded = each.succeeded && succeeded;
            cpu += each.cpuSeconds;
            waits += static_cast<double>(each.waits);
            preempted += static_cast<double>(each.preemptions);
        }
        together.push_back(secondsSince(start));
        throughput.push_back(kAtOnce * alone.back() / together.back());
        togetherCpu.push_back(cpu / kAtOnce);
        togetherWaits.push_back(waits / kAtOnce);
        togetherPreempted.push_back(preempted / kAtOnce);
        if (!succeeded) {
            state.SkipWithError("kora decode failed");
            break;
        }
    }
    state.counters["load"] = load;
    state.counters["one_s"] = fastest(alone);
    state.counters["one_median_s"] = median(alone);
    state.counters["eight_s"] = fastest(together);
    state.counters["eight_median_s"] = median(together);
    state.counters["throughput_x"] = kAtOnce * fastest(alone) / fastest(together);
    state.counters["throughput_median_x"] = median(throughput);
    state.counters["one_cpu_s"] = fastest(aloneCpu);
    state.counters["each_of_eight_cpu_s"] = fastest(togetherCpu);
    state.counters["one_waits"] = median(aloneWaits);
    state.counters["each_of_eight_waits"] = median(togetherWaits);
    state.counters["one_preempted"] = median(alonePreempted);
    state.counters["each_of_eight_preempted"] = median(togetherPreempted);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_DecodeOneHour)
    ->ArgNames({"locked", "rate"})
    ->ArgsProduct({{1, 0}, {8000, 48000}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest)
    ->UseRealTime();

BENCHMARK(BM_EightDecodesAtOnce)->Unit(benchmark::kSecond)->Iterations(5)->UseRealTime();
