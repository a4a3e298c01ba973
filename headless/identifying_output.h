// SPDX-License-Identifier: GPL-3.0-or-later
// A sound backend whose output streams play the station's identification in Morse at the end
// of a transmission: from a given buffer on, each buffer the station queues is played with the
// next piece of the identification in its place, then silence. The station never learns of it;
// the radio stays keyed through it as through any buffer, within the maximum transmit time.
// Input streams pass through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ports/sound.h"

class IdentifyingBackend : public SoundBackend {
  public:
    // morse: stereo frames at the output's rate; bufferFrames: the frames of every buffer the
    // station queues.
    IdentifyingBackend(SoundBackend& sound, std::vector<int16_t> morse, int64_t bufferFrames);

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        return sound_.openInput(rate, events);
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override;
    std::string lastError() const override { return sound_.lastError(); }

    // The identification replaces the buffer queued as number first (0 is the stream's first)
    // and those after it; identifyNext() makes that the next buffer queued.
    void identifyFrom(int64_t first) { first_ = first; }
    void identifyNext() { first_ = queued_; }
    // The buffers the identification fills.
    int64_t buffersNeeded() const;
    // The number of buffers queued by the end of the identification; nothing before it is set.
    std::optional<int64_t> lastBuffer() const;

  private:
    class Stream;
    // For its streams, with every buffer queued in turn: the piece of the identification it
    // plays instead, if it is one of the identification's. A stream opened counts from 0.
    void fill(std::span<uint8_t> bytes);

    SoundBackend& sound_;
    std::vector<int16_t> morse_;
    int64_t bufferFrames_;
    std::optional<int64_t> first_;
    int64_t queued_ = 0;
};
