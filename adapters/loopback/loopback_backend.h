// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer over the built-in loopback cable: both streams of a station on one cable,
// or two stations' streams joined by sharing a cable.
#pragma once

#include <memory>
#include <string>

#include "adapters/loopback/loopback_cable.h"
#include "ports/sound.h"

class LoopbackBackend : public SoundBackend {
  public:
    explicit LoopbackBackend(std::shared_ptr<LoopbackCable> cable = LoopbackCable::create());
    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override;
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override;
    std::string lastError() const override { return lastError_; }
    const std::shared_ptr<LoopbackCable>& cable() const { return cable_; }

  private:
    std::shared_ptr<LoopbackCable> cable_;
    std::string lastError_;
};
