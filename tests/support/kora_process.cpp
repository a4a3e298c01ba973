// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/kora_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// Spawns the kora binary with a prepared argument list and environment, and sends its output and
// error to files in the object's capture folder, which are read back as text. Standard input, when
// given, is written by a separate thread while the caller waits. wait() polls for the end and
// stores the raw status in status_, which signal() and the destructor check before touching the
// pid. runKora() chains these steps: start, wait, then read both files.
extern char** environ;

namespace {

// A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The test's own environment with the changes made. Built before spawning, because the
// test program runs threads and the child may not allocate between fork and exec.
std::vector<std::string> changedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::string name(*entry, equals ? equals - *entry : std::strlen(*entry));
        // Changed names are left out here, so a new value never stands beside the old one, and an
        // empty value leaves the variable unset.
        if (!changes.contains(name)) variables.emplace_back(*entry);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty()) variables.push_back(name + "=" + value);
    }
    return variables;
}

// The pointers borrow the strings' own buffers, so words must outlive them and stay unmodified
// until the spawn is done.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

KoraProcess::KoraProcess(const std::vector<std::string>& args, const EnvironmentChanges& env,
                         const std::optional<std::string>& standardInput) {
    std::vector<std::string> argv{KORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // Each process starts from no remembered settings and leaves the user's own alone.
    EnvironmentChanges changes = env;
    if (!changes.contains("XDG_CONFIG_HOME")) changes["XDG_CONFIG_HOME"] = capture_.file("config");
    std::vector<std::string> variables = changedEnvironment(changes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int feed[2] = {-1, -1};
    if (standardInput) {
        // A process that stops reading makes the writes fail rather than end the test.
        ::signal(SIGPIPE, SIG_IGN);
        // Close-on-exec keeps the child from inheriting the write end, which would stop it from
        // ever seeing the end of its input. The copy made by dup2 stays open. If the pipe fails,
        // pid_ stays -1 and wait() returns nothing.
        if (pipe2(feed, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        posix_spawn_file_actions_adddup2(&actions, feed[0], STDIN_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, capture_.file("out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, capture_.file("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envPointers = pointersTo(variables);
    pid_t pid = 0;
    if (posix_spawn(&pid, KORA_BINARY, &actions, nullptr, argvPointers.data(),
                    envPointers.data()) == 0) {
        pid_ = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (standardInput) {
        // With the parent's read end closed, writes fail once the child is gone, which lets the
        // feeder finish.
        close(feed[0]);
        // A pipe holds only a limited amount, so writing here could block before the caller
        // reaches wait(). The thread owns a copy of the bytes.
        feeder_ = std::thread([bytes = *standardInput, fd = feed[1]] {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) break;
                done += static_cast<size_t>(written);
            }
            close(fd);
        });
    }
}

KoraProcess::~KoraProcess() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // Joined after the kill, since a feeder blocked on a full pipe is released only when the
    // reader ends.
    if (feeder_.joinable()) feeder_.join();
}

void KoraProcess::signal(int number) const {
    // A reaped pid may be reused by another process, so nothing is sent once the status is known.
    if (pid_ > 0 && !status_) kill(pid_, number);
}

std::optional<int> KoraProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = raw;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw, 0);
            status_ = raw;
            // Remembered so that later calls also return nothing, not 137 (128 + 9) for the
            // SIGKILL sent here.
            timedOut_ = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (timedOut_) return std::nullopt;
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 143.
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
}

std::string KoraProcess::standardOutput() const {
    return slurp(capture_.file("out"));
}

std::string KoraProcess::standardError() const {
    return slurp(capture_.file("err"));
}

CommandResult runKora(const std::vector<std::string>& args, const EnvironmentChanges& env,
                      const std::optional<std::string>& standardInput) {
    KoraProcess process(args, env, standardInput);
    CommandResult result;
    result.status = process.wait(std::chrono::minutes(1)).value_or(-1);
    result.out = process.standardOutput();
    result.err = process.standardError();
    return result;
}
