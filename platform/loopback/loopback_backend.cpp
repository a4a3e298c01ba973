/*
 * Opens streams on one shared cable and keeps the reason for the latest failure, cleared before
 * each attempt so that an older reason does not outlive a successful open.
 */
#include "platform/loopback/loopback_backend.h"

LoopbackBackend::LoopbackBackend(std::shared_ptr<LoopbackCable> cable) : cable_(std::move(cable)) {}

std::unique_ptr<SoundStream> LoopbackBackend::openInput(const WaveFormat& format,
                                                        EventSink& events) {
    lastError_.clear();
    return cable_->openInput(format, events, lastError_);
}

std::unique_ptr<SoundStream> LoopbackBackend::openOutput(const WaveFormat& format,
                                                         EventSink& events) {
    lastError_.clear();
    return cable_->openOutput(format, events, lastError_);
}
