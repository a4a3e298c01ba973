// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/output_refill.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "station/monitor_feed.h"
#include "station/on_air.h"
#include "station/station_identification.h"
#include "station/tx_screen.h"
#include "tx/synthesis.h"

// Fills one buffer with either a piece of the identification or a synthesised picture frame, and
// passes its level to the view. The identification is asked first, and when it supplies the buffer
// no picture is taken. Otherwise takeTxPicture must come before the Monitor and the synthesis,
// which both read station.txPicture.
void refillOutputBuffer(Station& station, std::vector<uint8_t>& target) {
    if (refillWithIdentification(station, target)) {
        showOutputLevel(station, reinterpret_cast<const int16_t*>(target.data()),
                        std::min(target.size() / kOutputFrameBytes, kOutputBufferFrames));
        return;
    }
    takeTxPicture(station);
    feedMonitorTxPicture(station);
    // The buffer holds bytes; the synthesis writes 16-bit samples, so it works on a copy.
    std::array<int16_t, 2 * kFrameSamples> frames;
    if (target.size() < sizeof frames) return;
    // The old contents are copied in because the synthesis fills only the left samples; without
    // this the copy back would put uninitialised values into the right ones.
    std::memcpy(frames.data(), target.data(), sizeof frames);
    synthesiseFrame(station.txPicture, station.state.outputRate, frames.data());
    std::memcpy(target.data(), frames.data(), sizeof frames);
    showOutputLevel(station, frames.data(), kFrameSamples);
}
