// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer on a PulseAudio server (PipeWire desktops serve the same through
// pipewire-pulse): recording from a named source (a sink's monitor will do) or the default
// one, playing to a named sink or the default one. The connection is made on demand and
// made again after the server has gone away. Opening a stream never waits for the server:
// the stream reports SoundOpened or SoundLost once the server has answered or the timeout
// has passed.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "adapters/pulse/pulse_connection.h"
#include "ports/sound.h"

struct PulseSettings {
    std::string inputDevice;   // source name; empty for the default source
    std::string outputDevice;  // sink name; empty for the default sink
    std::chrono::milliseconds timeout{3000};
    std::string clientName = "kora";
};

class PulseBackend : public SoundBackend {
  public:
    explicit PulseBackend(PulseSettings settings) : settings_(std::move(settings)) {}
    // Connects now when not connected; false with lastError() set when no server answers
    // within the settings' timeout, or the one given.
    bool connect() { return connect(settings_.timeout); }
    bool connect(std::chrono::milliseconds timeout);
    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override;
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override;
    std::string lastError() const override { return lastError_; }

  private:
    // A connection that is ready or still connecting, started now when there is none or the
    // last one ended; false with lastError() set when none can start.
    bool startConnection();

    PulseSettings settings_;
    std::shared_ptr<PulseConnection> connection_;
    std::string lastError_;
};
