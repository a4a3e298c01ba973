// SPDX-License-Identifier: GPL-3.0-or-later
// What a sound stream tells the station in each of its events: which stream (by serial) it
// comes from and, for a finished buffer, the buffer's id and how many samples were recorded
// into it.
#pragma once

#include <cstdint>

enum class SoundDirection : uint8_t { input, output };

// Names a buffer the station queued; the stream hands it back with the same id.
using SoundBufferId = uint32_t;

struct SoundNotice {
    SoundDirection direction = SoundDirection::input;
    // The serial of the stream that posted it; 0 for a stream that could not be opened.
    uint64_t stream = 0;
    SoundBufferId buffer = 0;
    // Input: the samples recorded into the buffer. Output: 0.
    uint32_t samples = 0;
};
