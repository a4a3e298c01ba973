// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_identification.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "station/station_commands.h"
#include "station/status_messages.h"
#include "tx/morse_identification.h"

namespace {

// The two buffers queued when the identification begins still play their frames first; one
// silent buffer after it lets the sound server play its end before the stream closes.
constexpr int64_t kQueuedBuffers = 2;
// Room kept before the maximum transmit time for a buffer's lateness.
constexpr int64_t kSpareBuffers = 2;

// The mode alone is not enough: Morse is sent in buffers the output plays, so without a playing
// stream the identification would never reach its end.
bool transmitting(const Station& station) {
    return station.mode != StationMode::receive && station.audio.outputStream &&
           station.audio.outputUse == OutputUse::playing;
}

// An empty problem text means the callsign can be keyed. If it cannot, callers get false and leave
// transmit at once, without Morse.
bool keysMorse(const Identification& identification) {
    return identification.morse && !identification.callsign.empty() &&
           morseTextProblem(identification.callsign).empty();
}

std::vector<int16_t> morseOf(const Station& station) {
    const Identification& id = station.identification;
    MorseKeying keying;
    keying.wordsPerMinute = id.morseWordsPerMinute;
    keying.toneHertz = id.morseToneHertz;
    return morseIdentification(id.callsign, keying, station.state.outputRate);
}

int64_t buffersFor(const std::vector<int16_t>& morse) {
    // The samples come in pairs, two to a frame.
    const auto frames = static_cast<int64_t>(morse.size() / 2);
    // Rounds up, so a last partial buffer counts: kOutputBufferFrames + 1 frames need 2 buffers,
    // and no frames need 0.
    return (frames + kOutputBufferFrames - 1) / kOutputBufferFrames;
}

void beginIdentification(Station& station, std::vector<int16_t> morse) {
    MorseEnding ending;
    // Counted before the move on the next line, which takes the samples out of morse.
    ending.buffers = buffersFor(morse);
    ending.morse = std::move(morse);
    station.morseEnding = std::move(ending);
    station.view.identifying = true;
}

}  // namespace

void setIdentification(Station& station, const Identification& identification) {
    station.identification = identification;
    station.view.identification = identification;
    if (station.ports.txSource) station.ports.txSource->identify(identification);
}

bool identifyBeforeReceiving(Station& station) {
    // A second Receive during the Morse does not begin it again; the caller is told to keep
    // waiting.
    if (station.morseEnding) return true;
    if (!transmitting(station) || !keysMorse(station.identification)) return false;
    beginIdentification(station, morseOf(station));
    tellOperator(station,
                 "Identifying: " + station.identification.callsign + " in Morse, then receiving");
    return true;
}

bool identifyBeforeExit(Station& station) {
    if (!station.morseEnding) {
        if (!transmitting(station) || !keysMorse(station.identification)) return false;
        beginIdentification(station, morseOf(station));
    }
    // Also set on an identification already under way, which then ends by closing the window
    // instead of receiving.
    station.morseEnding->thenExit = true;
    tellOperator(station,
                 "Identifying: " + station.identification.callsign + " in Morse, then closing");
    return true;
}

void cancelIdentification(Station& station) {
    station.morseEnding.reset();
    station.view.identifying = false;
}

bool refillWithIdentification(Station& station, std::vector<uint8_t>& target) {
    if (!station.morseEnding) return false;
    MorseEnding& ending = *station.morseEnding;
    // Goes on counting past the last Morse piece, because identifyAfterBufferPlayed needs the
    // silent ones counted too.
    const int64_t piece = ending.played++;
    const size_t bytes = std::min(target.size(), kOutputBufferBytes);
    const size_t from = static_cast<size_t>(piece) * kOutputBufferBytes;
    const size_t total = ending.morse.size() * sizeof(int16_t);
    // With 2.5 buffers of Morse, pieces 0 and 1 are full, piece 2 is half Morse and half silence,
    // and piece 3 is all silence. The test also keeps the unsigned total - from from wrapping.
    const size_t copied = from < total ? std::min(bytes, total - from) : 0;
    if (copied > 0) {
        std::memcpy(target.data(), reinterpret_cast<const uint8_t*>(ending.morse.data()) + from,
                    copied);
    }
    std::memset(target.data() + copied, 0, bytes - copied);
    return true;
}

void identifyAfterBufferPlayed(Station& station) {
    if (station.morseEnding) {
        // For 10 buffers of Morse the wait lasts until 13 pieces have been handed out: 2 for the
        // buffers queued earlier, 10 of Morse and 1 of silence.
        if (station.morseEnding->played < station.morseEnding->buffers + kQueuedBuffers + 1) {
            return;
        }
        // Read before cancelIdentification, which resets morseEnding and the flag with it.
        const bool exit = station.morseEnding->thenExit;
        cancelIdentification(station);
        if (exit) {
            station.ports.window->close();
            return;
        }
        tellOperator(station, modeStatusText(StationMode::receive));
        receive(station);
        return;
    }
    if (!transmitting(station) || !keysMorse(station.identification) || !station.radio) {
        return;
    }
    const auto left = station.radio->timeLeft();
    // Without a time left there is no limit to keep, so nothing begins by itself.
    if (!left) return;
    std::vector<int16_t> morse = morseOf(station);
    // 10 buffers of Morse are reckoned as 14, with the queued and the spare ones.
    const int64_t buffers = buffersFor(morse) + kQueuedBuffers + kSpareBuffers;
    const auto needed = std::chrono::duration<double>(
        static_cast<double>(buffers * kOutputBufferFrames) / station.state.outputRate);
    // Checked after each played buffer, so the Morse begins at the first one that finds no more
    // than the needed time left.
    if (*left > needed) return;
    beginIdentification(station, std::move(morse));
    tellOperator(station,
                 "The maximum transmit time is near: identifying in Morse, then receiving");
}
