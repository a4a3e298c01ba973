// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/on_air.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

// Writes the state of a transmission into the view: showOnAir derives the flags and the seconds
// left from the station, and showOutputLevel turns a buffer's peak into decibels, a level that
// showOnAir sets to silence when off the air.
void showOnAir(Station& station) {
    const bool onAir = station.mode != StationMode::receive && station.audio.outputStream &&
                       station.audio.outputUse == OutputUse::playing;
    station.view.onAir = onAir;
    if (!onAir) station.view.outputLevelDb = kSilentLevelDb;
    station.view.identifying = station.morseEnding.has_value();
    const auto left = onAir && station.radio ? station.radio->timeLeft() : std::nullopt;
    // Rounded up, so 0.2 s left still shows as 1; -1 stands for no time to show.
    station.view.transmitSecondsLeft =
        left ? static_cast<int>(std::chrono::ceil<std::chrono::seconds>(*left).count()) : -1;
}

void showOutputLevel(Station& station, const int16_t* frames, size_t count) {
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (size_t n = 0; n < count * 2; ++n) peak = std::max(peak, std::abs(int{frames[n]}));
    // Rounds to one decimal: a peak of 16384 gives -60.2, then -60, then -6.0. Zero is handled
    // apart, as its logarithm is not finite.
    station.view.outputLevelDb =
        peak == 0 ? kSilentLevelDb : std::round(200.0 * std::log10(peak / 32767.0)) / 10.0;
}
