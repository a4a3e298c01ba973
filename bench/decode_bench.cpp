// kora decode of a one-hour recording at 8000 samples per second (5000 frames of 5760
// samples), run as the program itself: wall time per run and the child's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tx/synthesis.h"

extern char** environ;

namespace {

constexpr int kFrames = 5000;

// The recording: a synthesised frame of a grey ramp, repeated for an hour, mono 16-bit.
std::string hourRecording(const std::string& folder) {
    const std::string path = folder + "/hour.wav";
    TxPicture picture;
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c)
            picture.cells[r][c] = static_cast<int16_t>(c * 255 / 92);
    }
    std::vector<int16_t> stereo(kFrameSamples * 2, 0);
    synthesiseFrame(picture, kLowRate, stereo.data());
    std::vector<int16_t> mono(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) mono[i] = stereo[2 * i];
    SF_INFO info{};
    info.samplerate = kLowRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    for (int i = 0; i < kFrames; ++i) sf_writef_short(file, mono.data(), kFrameSamples);
    sf_close(file);
    return path;
}

// With the lock (the default) and with the manual chain.
void BM_DecodeOneHour(benchmark::State& state) {
    const bool locked = state.range(0) == 1;
    std::string pattern = (std::filesystem::temp_directory_path() / "kora-bench-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string sound = hourRecording(folder);
    const std::string pictures = folder + "/pictures";
    std::filesystem::create_directory(pictures);
    std::vector<std::string> args{KORA_BINARY, "decode", sound, "-o", pictures};
    if (!locked) args.insert(args.end(), {"--lock", "off"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    long peakKilobytes = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, KORA_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start kora");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kora decode failed");
            break;
        }
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_DecodeOneHour)
    ->ArgName("locked")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
