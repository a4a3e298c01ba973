// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/radio_guard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "adapters/process/own_session_spawn.h"
#include "adapters/ptt/device_errors.h"

namespace {

constexpr char kKeyed = 'K';
constexpr char kReleased = 'R';
constexpr const char* kInverted = "inverted";

std::string& guardProgram() {
    static std::string program;
    return program;
}

// The guard process and the station's end of the socket it reads. The kernel closes that end
// when the station dies however it dies; a signal asked for with PR_SET_PDEATHSIG would instead
// come when the thread that started the guard ends, which for a sound thread is any time.
class GuardProcess {
  public:
    static std::unique_ptr<GuardProcess> start(const PttChoice& choice, std::string& error);
    ~GuardProcess() { close(socket_); }
    GuardProcess(const GuardProcess&) = delete;
    GuardProcess& operator=(const GuardProcess&) = delete;

    // false once the guard has gone.
    bool tell(bool keyed) const {
        const char state = keyed ? kKeyed : kReleased;
        return send(socket_, &state, 1, MSG_NOSIGNAL) == 1;
    }
    // The guard never writes: its end reads as closed only once it has gone.
    bool alive() const {
        char ignored;
        return recv(socket_, &ignored, 1, MSG_DONTWAIT | MSG_PEEK) < 0 &&
               (errno == EAGAIN || errno == EWOULDBLOCK);
    }

  private:
    explicit GuardProcess(int socket) : socket_(socket) {}
    int socket_;
};

std::unique_ptr<GuardProcess> GuardProcess::start(const PttChoice& choice, std::string& error) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = "cannot start the radio's guard: " + systemError(errno);
        return nullptr;
    }
    // Named as the program it is, whatever path runs it.
    std::vector<std::string> words = {"kora", kRadioGuardArgument, pttChoiceText(choice)};
    if (choice.inverted) words.emplace_back(kInverted);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of the station's: a rig connection or serial port held open by the guard
    // would outlive the station, and the port would not hang up.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    // Its own session, so that Ctrl-C or a closed terminal, which the station answers by
    // releasing the radio itself, does not end the guard first.
    pid_t guard = 0;
    const int failure = spawnInOwnSession(guard, guardProgram().c_str(), actions, argv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failure != 0) {
        close(ends[0]);
        error = "cannot start the radio's guard: " + systemError(failure);
        return nullptr;
    }
    // The guard ends when the station's end closes; this thread collects its exit status.
    std::thread([guard] {
        int status = 0;
        while (waitpid(guard, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return std::unique_ptr<GuardProcess>(new GuardProcess(ends[0]));
}

// The guard is told a key before the radio is keyed and a release after it is released, so
// that whenever the station dies it knows the radio may be keyed.
class GuardedPtt : public PushToTalk {
  public:
    GuardedPtt(std::unique_ptr<PushToTalk> ptt, std::unique_ptr<GuardProcess> guard)
        : ptt_(std::move(ptt)), guard_(std::move(guard)) {}
    // A release that fails is left to the guard, which opens the device once this one has
    // closed it.
    ~GuardedPtt() override {
        std::string ignored;
        if (keyed_ && ptt_->release(ignored)) guard_->tell(false);
        ptt_.reset();
        guard_.reset();
    }

    bool key(std::string& error) override {
        if (!guard_->tell(true)) {
            error = "the guard of " + ptt_->name() + " has stopped";
            return false;
        }
        keyed_ = true;
        return ptt_->key(error);
    }
    bool release(std::string& error) override {
        if (!ptt_->release(error)) return false;
        keyed_ = false;
        guard_->tell(false);
        return true;
    }
    // A radio is never left keyed without its guard: one that has gone stops the transmission.
    bool confirmKeyed(std::string& error) override {
        if (!guard_->alive()) {
            error = "the guard of " + ptt_->name() + " has stopped";
            return false;
        }
        return ptt_->confirmKeyed(error);
    }
    std::string name() const override { return ptt_->name(); }

  private:
    std::unique_ptr<PushToTalk> ptt_;
    std::unique_ptr<GuardProcess> guard_;
    bool keyed_ = false;
};

}  // namespace

void guardRadiosWith(const std::string& program) {
    guardProgram() = program;
}

bool needsRadioGuard(const PttChoice& choice) {
    const bool serialLine = choice.method == PttMethod::rts || choice.method == PttMethod::dtr;
    return choice.method != PttMethod::none && !(serialLine && !choice.inverted);
}

std::unique_ptr<PushToTalk> guardedPushToTalk(std::unique_ptr<PushToTalk> ptt,
                                              const PttChoice& choice, std::string& error) {
    if (guardProgram().empty() || !needsRadioGuard(choice)) return ptt;
    auto guard = GuardProcess::start(choice, error);
    if (!guard) return nullptr;
    return std::make_unique<GuardedPtt>(std::move(ptt), std::move(guard));
}

int runRadioGuard(const std::vector<std::string>& args) {
    PttChoice choice;
    choice.inverted = args.size() > 1 && args[1] == kInverted;
    std::string error;
    if (args.empty() || !parsePttChoice(args[0], choice, error)) {
        std::fprintf(stderr, "kora %s: %s\n", kRadioGuardArgument, error.c_str());
        return 2;
    }
    bool keyed = false;
    char told[64];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, told, sizeof told);
        if (got > 0) {
            keyed = told[got - 1] == kKeyed;
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    if (!keyed) return 0;
    // Opening a push-to-talk leaves it released.
    const auto ptt = openPushToTalk(choice, error);
    if (!ptt) {
        std::fprintf(stderr,
                     "kora: the station stopped with the radio keyed, and it cannot be "
                     "released: %s\n",
                     error.c_str());
        return 1;
    }
    std::fprintf(stderr, "kora: the station stopped with the radio keyed; %s is released\n",
                 ptt->name().c_str());
    return 0;
}
