// SPDX-License-Identifier: GPL-3.0-or-later
// A sound backend whose output streams key the radio around what they play: the first buffer
// queued keys it (and waits the lead) before any sample reaches the sound card, and closing
// the stream stops the sound first and releases the radio after the tail. Each further buffer
// first checks that the radio is still keyed and within the maximum transmit time; when the
// radio cannot be keyed, fails or runs out of time, the sound is stopped before the radio is
// released, and the stream reports SoundLost with the reason, as a failed stream does. A
// stream that fails of itself releases the radio at once. Input streams pass through: the
// receiver never keys.
#pragma once

#include "ports/sound.h"
#include "station/radio_keying.h"

class KeyedSoundBackend : public SoundBackend {
  public:
    KeyedSoundBackend(SoundBackend& sound, RadioKeying& radio) : sound_(sound), radio_(radio) {}

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        return sound_.openInput(rate, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override;
    std::string lastError() const override { return sound_.lastError(); }

  private:
    SoundBackend& sound_;
    RadioKeying& radio_;
};
