// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program as its own session: a signal to this program's terminal or process group
// (Ctrl-C, a closed terminal) does not reach it, and it begins with the signal handling of a
// fresh program, nothing blocked and SIGPIPE and SIGCHLD at their defaults, whatever this
// process set up. The caller gives the file actions (what its standard streams are, what it
// closes). Returns posix_spawn's result, 0 once the child runs.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

extern char** environ;

inline int spawnInOwnSession(pid_t& child, const char* program,
                             const posix_spawn_file_actions_t& actions, char* const argv[]) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int result = posix_spawn(&child, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return result;
}
