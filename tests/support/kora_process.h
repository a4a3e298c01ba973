// SPDX-License-Identifier: GPL-3.0-or-later
// Running the kora binary from a test, without a shell: standard output and error are
// captured, standard input can be fed through a pipe, variables of the environment can be
// changed, and the process can be signalled and waited for with a deadline. A process still
// running when its object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

// Variables to set for the process; an empty value unsets one.
using EnvironmentChanges = std::map<std::string, std::string>;

class KoraProcess {
  public:
    // args: the words after the program's name. With standardInput the process reads those
    // bytes from a pipe, which is closed after them; without, it reads the test's own input.
    // Unless env names XDG_CONFIG_HOME, the process gets a settings folder of its own.
    explicit KoraProcess(const std::vector<std::string>& args, const EnvironmentChanges& env = {},
                         const std::optional<std::string>& standardInput = std::nullopt);
    ~KoraProcess();
    KoraProcess(const KoraProcess&) = delete;
    KoraProcess& operator=(const KoraProcess&) = delete;

    void signal(int number) const;
    pid_t pid() const { return pid_; }
    // The exit status, 128 + its number when a signal ended the process; nothing when it did
    // not start or still runs at the deadline (it is then killed).
    std::optional<int> wait(std::chrono::milliseconds timeout);
    std::string standardOutput() const;
    std::string standardError() const;

  private:
    TempFolder capture_;
    // Writes standard input into the pipe while the process runs.
    std::thread feeder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool timedOut_ = false;
};

struct CommandResult {
    int status = -1;  // as KoraProcess::wait, -1 for nothing
    std::string out;
    std::string err;
};

// Runs kora to its end, within a minute.
CommandResult runKora(const std::vector<std::string>& args, const EnvironmentChanges& env = {},
                      const std::optional<std::string>& standardInput = std::nullopt);
