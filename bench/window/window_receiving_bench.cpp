// SPDX-License-Identifier: GPL-3.0-or-later
// The station window receiving: the kora program opens its window on the X display DISPLAY
// names (Xvfb will do), on a sound server of the benchmark's own, while paplay plays a
// recording of sent frames into that server, with the Monitor open and without it. Each
// repetition samples the process's processor time over kSampleSeconds once it has received for
// a while. Counters: core_percent, the share of one core the whole process takes;
// sound_wakeups_per_s, how often the sound server connection's thread sleeps and wakes again.
// Run with --benchmark_repetitions=N for the min and median over several samples.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/kora_run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kWarmUp = std::chrono::seconds(6);
constexpr int kSampleSeconds = 20;
// About 29 s at 8000 samples/s: longer than the warm-up and a sample together.
constexpr int kRecordingFrames = 40;

std::string soundServerCommand(const fs::path& folder, const char* action) {
    return "KORA_PULSE_DIR=" + folder.string() + " " KORA_SOURCE_DIR "/scripts/sound-server " +
           action + " >/dev/null 2>&1";
}

// Made once for the whole run; the server stops and the folder goes at its end.
struct Setup {
    bool ready = false;
    std::string error;
    fs::path folder;
    bool serverStarted = false;
    std::string server;
    fs::path recording;

    ~Setup() {
        if (serverStarted) std::system(soundServerCommand(folder / "server", "stop").c_str());
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
};

void prepare(Setup& s) {
    if (!std::getenv("DISPLAY")) {
        s.error = "needs an X display: start Xvfb and set DISPLAY";
        return;
    }
    s.folder = fs::temp_directory_path() / ("kora-window-bench-" + std::to_string(getpid()));
    fs::create_directories(s.folder);
    const fs::path serverFolder = s.folder / "server";
    s.serverStarted = true;
    if (std::system(soundServerCommand(serverFolder, "start").c_str()) != 0) {
        s.error = "the sound server (scripts/sound-server) did not start";
        return;
    }
    s.server = "unix:" + (serverFolder / "native").string();
    s.recording = s.folder / "frames.wav";
    const KoraRun encoded = runKoraMeasured({"encode", KORA_SOURCE_DIR "/resources/emblem.bmp",
                                             "-o", s.recording.string(), "--frames",
                                             std::to_string(kRecordingFrames), "--quiet"});
    if (!encoded.succeeded) {
        s.error = "kora encode failed";
        return;
    }
    s.ready = true;
}

const Setup& setup() {
    static Setup made;
    static const bool prepared = (prepare(made), true);
    (void)prepared;
    return made;
}

pid_t spawn(const std::vector<std::string>& words, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    std::vector<std::string> args = words;
    for (std::string& word : args) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Fields 14 and 15 of a stat file: user and system time in clock ticks.
long ticksOf(const fs::path& stat) {
    std::ifstream file(stat);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    long user = 0, system = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) user = std::stol(field);
        if (number == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

// The times the sound server connection's thread went to sleep of its own accord.
long soundThreadSleeps(pid_t pid) {
    long sleeps = 0;
    std::error_code missing;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", missing)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "pulse-loop") continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:")) sleeps += std::stol(line.substr(24));
        }
    }
    return sleeps;
}

void windowReceiving(benchmark::State& state, bool monitor) {
    const Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        const fs::path home = s.folder / "home";
        fs::remove_all(home);
        fs::create_directories(home);
        const std::vector<std::string> environment = {"PULSE_SERVER=" + s.server,
                                                      "HOME=" + home.string(),
                                                      "XDG_CONFIG_HOME=" + home.string()};
        std::vector<std::string> window = {KORA_BINARY, "--audio", "pulse"};
        if (monitor) window.push_back("--monitor");
        const pid_t kora = spawn(window, environment);
        const pid_t player = spawn({"paplay", s.recording.string()}, environment);
        if (kora == 0 || player == 0) {
            stop(player);
            stop(kora);
            state.SkipWithError("kora or paplay did not start");
            return;
        }
        std::this_thread::sleep_for(kWarmUp);
        const fs::path stat = "/proc/" + std::to_string(kora) + "/stat";
        const long ticksBefore = ticksOf(stat);
        const long sleepsBefore = soundThreadSleeps(kora);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kSampleSeconds));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long ticks = ticksOf(stat) - ticksBefore;
        const long sleeps = soundThreadSleeps(kora) - sleepsBefore;
        const bool running = kill(kora, 0) == 0;
        stop(player);
        stop(kora);
        if (!running) {
            state.SkipWithError("the window ended before the sample did");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["core_percent"] = 100.0 * static_cast<double>(ticks) / tick / seconds;
        state.counters["sound_wakeups_per_s"] = static_cast<double>(sleeps) / seconds;
    }
}

double smallest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

BENCHMARK_CAPTURE(windowReceiving, with_monitor, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", smallest);
BENCHMARK_CAPTURE(windowReceiving, without_monitor, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->ComputeStatistics("min", smallest);

}  // namespace
