// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/loopback/loopback_backend.h"

// Opens input and output streams on one shared cable and keeps its refusal text, cleared before
// each attempt so that a successful open leaves it empty.
LoopbackBackend::LoopbackBackend(std::shared_ptr<LoopbackCable> cable) : cable_(std::move(cable)) {}

std::unique_ptr<SoundStream> LoopbackBackend::openInput(uint32_t rate, EventSink& events) {
    lastError_.clear();
    return cable_->openInput(rate, events, lastError_);
}

std::unique_ptr<SoundStream> LoopbackBackend::openOutput(uint32_t rate, EventSink& events) {
    lastError_.clear();
    return cable_->openOutput(rate, events, lastError_);
}
