// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the kora program from a benchmark, its standard output thrown away: whether it exited
// with status 0, the peak memory it used, the processor time it took and how often it was
// switched out. Several may run at once:
// start each, then wait for each.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct KoraRun {
    bool succeeded = false;
    long peakKilobytes = 0;
    double cpuSeconds = 0;  // user and system
    // Waiting of its own accord (for a lock, for its other threads, for the disk), and
    // preempted.
    long waits = 0;
    long preemptions = 0;
};

// args: the words after the program's name. The process's id, or 0 when it could not start.
inline pid_t startKora(std::vector<std::string> args) {
    args.insert(args.begin(), KORA_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, KORA_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline KoraRun waitForKora(pid_t pid) {
    KoraRun run;
    if (pid == 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKilobytes = usage.ru_maxrss;
    run.waits = usage.ru_nvcsw;
    run.preemptions = usage.ru_nivcsw;
    for (const timeval& time : {usage.ru_utime, usage.ru_stime})
        run.cpuSeconds +=
            static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    return run;
}

inline KoraRun runKoraMeasured(std::vector<std::string> args) {
    return waitForKora(startKora(std::move(args)));
}
