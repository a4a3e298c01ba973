// SPDX-License-Identifier: GPL-3.0-or-later
// A second sound server of the test's own, started by scripts/sound-server in a folder of its
// own, so that a test may stop, kill or change it without touching the shared one. It is
// stopped when the object goes.
#pragma once

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"

class PrivateSoundServer {
  public:
    explicit PrivateSoundServer(std::string folder) : folder_(std::move(folder)) {}
    ~PrivateSoundServer() { stop(); }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool start() const { return script("start") == 0; }
    void stop() const { script("stop"); }
    // The process the clients talk to; 0 when none runs.
    pid_t pid() const {
        std::ifstream pidFile(folder_ + "/server.pid");
        pid_t pid = 0;
        pidFile >> pid;
        return pid;
    }
    void signal(int number) const {
        if (pid_t server = pid(); server > 0) kill(server, number);
    }
    std::string address() const { return "unix:" + folder_ + "/native"; }
    EnvironmentChanges clientEnvironment() const { return {{"PULSE_SERVER", address()}}; }
    // Runs a pactl command against this server; its output.
    std::string pactl(const std::string& arguments) const {
        return shellOutput("PULSE_SERVER=" + address() + " timeout 5 pactl " + arguments + " 2>&1");
    }

  private:
    int script(const std::string& action) const {
        return std::system(("KORA_PULSE_DIR=" + folder_ + " " + soundServerScript() + " " + action +
                            " >/dev/null 2>&1")
                               .c_str());
    }
    std::string folder_;
};
