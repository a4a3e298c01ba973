// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/pulse_connection.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Runs a PulseAudio context on a threaded main loop and tells registered watchers when its state
// changes. start sets up loop, context and callback and returns while the context is still
// connecting; connect builds on it and polls through waitFor until the context is ready, has
// failed or the time is up. Callers and the loop's thread share the state under the loop's lock.
constexpr auto kPollInterval = std::chrono::milliseconds(2);

// 3000 ms reads "3 s" and 1500 ms reads "1.5 s".
std::string secondsText(std::chrono::milliseconds timeout) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(timeout.count()) / 1000.0);
    return text;
}

}  // namespace

std::string PulseConnection::serverName() {
    const char* named = std::getenv("PULSE_SERVER");
    // A variable that is set but empty counts as not set.
    return named && *named ? named : "the default sound server";
}

std::string PulseConnection::endedText() const {
    if (wasReady_)
        return "The sound server at " + serverName() + " went away (" + lastErrorText() + ")";
    return "No sound server answered at " + serverName() + ": " + lastErrorText();
}

void PulseConnection::watch(const void* key, std::function<void()> changed) {
    watchers_[key] = std::move(changed);
}

void PulseConnection::unwatch(const void* key) {
    watchers_.erase(key);
}

void PulseConnection::onContextState(pa_context*, void* self) {
    auto* me = static_cast<PulseConnection*>(self);
    if (me->ready()) me->wasReady_ = true;
    // A watcher may unwatch others while it runs (a stream that fails drops its own).
    const auto watchers = me->watchers_;
    for (const auto& [key, changed] : watchers) {
        // A watcher removed by an earlier one in this round is skipped; one added meanwhile is not
        // in the copy and first hears of the next change.
        if (me->watchers_.count(key)) changed();
    }
}

// Tests done() before the deadline, so a condition that already holds succeeds even with no time
// left. Not for the loop's own thread: sleeping there would stop the events being waited for.
bool PulseConnection::waitFor(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(kPollInterval);
        pa_threaded_mainloop_lock(loop_);
    }
    return true;
}

std::shared_ptr<PulseConnection> PulseConnection::start(const std::string& clientName,
                                                        std::string& error) {
    std::shared_ptr<PulseConnection> connection(new PulseConnection());
    connection->loop_ = pa_threaded_mainloop_new();
    if (!connection->loop_) {
        error = "Cannot start the sound server connection";
        return nullptr;
    }
    connection->context_ = pa_context_new(connection->api(), clientName.c_str());
    if (!connection->context_) {
        error = "Cannot start the sound server connection";
        return nullptr;
    }
    // Set before the loop runs and the context connects, so that no state change is missed.
    pa_context_set_state_callback(connection->context_, onContextState, connection.get());
    if (pa_threaded_mainloop_start(connection->loop_) < 0) {
        error = "Cannot start the sound server connection";
        return nullptr;
    }
    // Declared after connection, so on a failed return the lock is given up before the destructor
    // takes it again.
    Lock lock(*connection);
    if (pa_context_connect(connection->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = "No sound server answered at " + serverName() + ": " + connection->lastErrorText();
        return nullptr;
    }
    return connection;
}

std::shared_ptr<PulseConnection> PulseConnection::connect(const std::string& clientName,
                                                          std::chrono::milliseconds timeout,
                                                          std::string& error) {
    std::shared_ptr<PulseConnection> connection = start(clientName, error);
    if (!connection) return nullptr;
    Lock lock(*connection);
    pa_context* context = connection->context_;
    bool settled = connection->waitFor(
        [context] {
            // A failed context also ends the wait, so a refused connection is reported without
            // sitting out the timeout.
            pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        timeout);
    if (!settled) {
        error = "The sound server at " + serverName() + " did not answer within " +
                secondsText(timeout);
        return nullptr;
    }
    if (!connection->ready()) {
        error = connection->endedText();
        return nullptr;
    }
    return connection;
}

PulseConnection::~PulseConnection() {
    if (context_) {
        pa_threaded_mainloop_lock(loop_);
        // Disconnecting changes the state too; without this, watchers would be called during
        // destruction.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_unlock(loop_);
    }
    if (loop_) {
        // Stopping joins the loop's thread, which needs the lock to finish, so it must be free
        // here.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
}
