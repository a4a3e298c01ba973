// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/pulse_backend.h"

#include "adapters/pulse/pulse_stream.h"

// Keeps one server connection for the backend and opens streams on it. connect waits until the
// server is ready, while openInput and openOutput accept a connection still being made and leave
// the waiting to the stream. Streams share ownership, so replacing connection_ here does not
// destroy one that a stream still uses.
bool PulseBackend::connect(std::chrono::milliseconds timeout) {
    if (connection_) {
        // The lock ends with this block, before reset() may destroy the connection it belongs to.
        PulseConnection::Lock lock(*connection_);
        if (connection_->ready()) return true;
    }
    connection_.reset();
    lastError_.clear();
    connection_ = PulseConnection::connect(settings_.clientName, timeout, lastError_);
    return connection_ != nullptr;
}

bool PulseBackend::startConnection() {
    if (connection_) {
        PulseConnection::Lock lock(*connection_);
        if (!connection_->ended()) return true;
    }
    connection_.reset();
    lastError_.clear();
    connection_ = PulseConnection::start(settings_.clientName, lastError_);
    return connection_ != nullptr;
}

std::unique_ptr<SoundStream> PulseBackend::openInput(uint32_t rate, EventSink& events) {
    if (!startConnection()) return nullptr;
    return openPulseStream(connection_, PulseDirection::record, rate, settings_.inputDevice, events,
                           settings_.timeout, lastError_);
}

std::unique_ptr<SoundStream> PulseBackend::openOutput(uint32_t rate, EventSink& events) {
    if (!startConnection()) return nullptr;
    return openPulseStream(connection_, PulseDirection::playback, rate, settings_.outputDevice,
                           events, settings_.timeout, lastError_);
}
