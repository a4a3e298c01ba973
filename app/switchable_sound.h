// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer the station window streams through, which the operator can change while it
// runs: to other PulseAudio devices or to the built-in loopback cable.
#pragma once

#include <memory>

#include "ports/sound.h"

class SwitchableSound : public SoundBackend {
  public:
    explicit SwitchableSound(std::unique_ptr<SoundBackend> sound) : current_(std::move(sound)) {}

    // Streams of the layer given back must be closed before it goes.
    std::unique_ptr<SoundBackend> replace(std::unique_ptr<SoundBackend> sound) {
        current_.swap(sound);
        return sound;
    }

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        return current_->openInput(rate, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override {
        return current_->openOutput(rate, events);
    }
    std::string lastError() const override { return current_->lastError(); }

  private:
    std::unique_ptr<SoundBackend> current_;
};
