// SPDX-License-Identifier: GPL-3.0-or-later

#include "ports/launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "adapters/process/own_session_spawn.h"

namespace {

// Finds a program by name and starts programs that run on without their caller. findProgram
// returns the first executable match, trying the names in order and the PATH folders in order for
// each, or an empty string. startDetached spawns in a separate session and reports only whether
// the start worked. A candidate must be a regular file because folders can pass the execute check
// too.
bool isExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string findProgram(const std::vector<std::string>& names) {
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& name : names) {
        if (name.empty()) continue;
        // A name with a slash is tested as it stands and never searched for in PATH.
        if (name.find('/') != std::string::npos) {
            if (isExecutableFile(name)) return name;
            continue;
        }
        size_t begin = 0;
        // The end position is included so that a trailing colon still yields its empty entry:
        // "/bin:" tries /bin, then the current folder.
        while (begin <= path.size()) {
            size_t end = path.find(':', begin);
            if (end == std::string::npos) end = path.size();
            // An empty entry names the current folder.
            std::string folder = path.substr(begin, end - begin);
            std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
            if (isExecutableFile(candidate)) return candidate;
            begin = end + 1;
        }
    }
    return {};
}

bool startDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // The spawn call finds the end of the list by this null pointer. The other pointers refer to
    // argv's own strings, which outlive the call.
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t child = 0;
    const int failure = spawnInOwnSession(child, arguments[0], actions, arguments.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return false;

    // Nobody waits for the program; this thread collects its exit status so that it leaves
    // no zombie behind, without touching how the rest of the process handles SIGCHLD.
    std::thread([child] {
        int status = 0;
        // A wait interrupted by a signal is repeated; any other failure ends the thread.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
