// SPDX-License-Identifier: GPL-3.0-or-later
// Hamlib's rig server with its dummy rig, as a test starts it: rigctld -m 1 -P RIG on a free
// port of 127.0.0.1 (without -P RIG the dummy has no PTT), and rigctl asking it for the PTT
// state, as another program on the machine would. The server is killed with the object.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern char** environ;

class RigServer {
  public:
    RigServer() : port_(freePort()) {
        const std::string portText = std::to_string(port_);
        const char* argv[] = {"rigctld",        "-m",   "1", "-P", "RIG", "-T", "127.0.0.1", "-t",
                              portText.c_str(), nullptr};
        if (posix_spawnp(&pid_, "rigctld", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            pid_ = -1;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Answering a client's question, not only taking connections: the rig is open.
        while (!(answers() && !pttState().empty()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ready_ = std::chrono::steady_clock::now() < deadline;
    }
    ~RigServer() { stop(); }
    RigServer(const RigServer&) = delete;
    RigServer& operator=(const RigServer&) = delete;

    // Started and answering; asked without a connection of its own, since a client that
    // leaves just as the next one connects can make rigctld drop the newcomer.
    bool running() const { return pid_ > 0 && ready_; }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // "1" keyed, "0" released, as rigctl prints it; empty when the server does not answer.
    std::string pttState() const {
        const std::string command = "rigctl -m 2 -r " + address() + " t 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[64];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

  private:
    static int freePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }
    bool answers() const {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected =
            connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return connected;
    }

    int port_;
    pid_t pid_ = -1;
    bool ready_ = false;
};
