// SPDX-License-Identifier: GPL-3.0-or-later
// Tests against the real sound server that scripts/sound-server starts (scripts/test starts
// it and exports PULSE_SERVER). In CI (CI=true) a missing server fails the test; elsewhere
// the test is skipped with a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string shellOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
        pclose(pipe);
    }
    return output;
}

// scripts/sound-server of this source tree.
inline std::string soundServerScript() {
    return KORA_SOUND_SERVER_SCRIPT;
}

class SoundServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* server = std::getenv("PULSE_SERVER");
        const char* ci = std::getenv("CI");
        const bool inCi = ci && std::string(ci) == "true";
        std::string problem;
        if (!server || !*server) {
            problem =
                "PULSE_SERVER is not set (eval \"$(scripts/sound-server env)\" after "
                "scripts/sound-server start)";
        } else if (std::system("timeout 5 pactl info >/dev/null 2>&1") != 0) {
            problem = std::string("no sound server answers at ") + server;
        }
        if (problem.empty()) return;
        if (inCi) {
            FAIL() << problem;
        } else {
            GTEST_SKIP() << problem;
        }
    }
};
