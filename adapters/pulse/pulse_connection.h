// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to a PulseAudio (or pipewire-pulse) server: a threaded main loop and its
// context. Every call into libpulse is made with the loop's lock held; callbacks run on the
// loop's thread with the lock held. The server is the one PULSE_SERVER names, else the
// default; a server is never spawned.
#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

class PulseConnection {
  public:
    // Starts connecting and returns at once; the context settles on the loop's thread, and
    // watchers hear of it. nullptr with error set when the connection cannot even start.
    static std::shared_ptr<PulseConnection> start(const std::string& clientName,
                                                  std::string& error);
    // Starts connecting and waits for the server: nullptr with error set when none answers
    // within timeout.
    static std::shared_ptr<PulseConnection> connect(const std::string& clientName,
                                                    std::chrono::milliseconds timeout,
                                                    std::string& error);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    pa_mainloop_api* api() const { return pa_threaded_mainloop_get_api(loop_); }
    // With the lock held: the context is connected.
    bool ready() const { return pa_context_get_state(context_) == PA_CONTEXT_READY; }
    // With the lock held: the context has failed or ended and never becomes ready again.
    bool ended() const { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }
    // With the lock held: the last error of the context as text.
    std::string lastErrorText() const { return pa_strerror(pa_context_errno(context_)); }
    // With the lock held: why the server cannot be used, for a connection that ended.
    std::string endedText() const;
    // The server as the operator named it, for messages.
    static std::string serverName();

    // With the lock held: changed runs on the loop's thread, with the lock held, each time the
    // context's state changes, until unwatch(key).
    void watch(const void* key, std::function<void()> changed);
    void unwatch(const void* key);

    // With the lock held: waits until done() holds, giving the lock up meanwhile; false when
    // timeout passed first.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    class Lock {
      public:
        explicit Lock(const PulseConnection& connection) : loop_(connection.loop_) {
            pa_threaded_mainloop_lock(loop_);
        }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pa_threaded_mainloop* loop_;
    };

  private:
    PulseConnection() = default;
    static void onContextState(pa_context* context, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // Whether the context was ever ready: a context that fails after it was ready lost a
    // server that had answered.
    bool wasReady_ = false;
    std::map<const void*, std::function<void()>> watchers_;
};
