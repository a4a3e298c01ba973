// SPDX-License-Identifier: GPL-3.0-or-later
// A sound backend whose input streams leave out the first samples they record: the samples
// go into a buffer of its own, queued ahead of the station's buffers, so that the station's
// first frame starts that many samples later. The station never hears of that buffer: its
// samples come as InputSamples naming it and the wrapped stream, not the station's, so that a
// recording of the input can still take them. Output streams are the wrapped backend's own.
#pragma once

#include <cstdint>
#include <memory>

#include "ports/sound.h"

// The id of the skipped samples' buffer; the station's buffers use others.
inline constexpr SoundBufferId kSkippedSamplesBuffer = 0xFFFFFFFFu;

// samples: up to a frame; 0 makes the streams the wrapped backend's as they are.
std::unique_ptr<SoundBackend> skipInputSamples(std::unique_ptr<SoundBackend> backend,
                                               uint32_t samples);
