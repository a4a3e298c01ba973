// SPDX-License-Identifier: GPL-3.0-or-later
// The station's transmitted signal as another station's sound card would record it, with the
// faults of a real path: the sender's clock off by some parts per million, the tones shifted by
// a mistuning, noise at a given ratio in a 3 kHz band, a radio's pass band, silence before the
// signal, a start in the middle of a frame, a dropout, a jump. The tone is made from the picture
// as the transmitter lays it out (60 lines of 3 sync samples at 1200 Hz, then columns 92 down
// to 0 at 1500 Hz + the two rows' levels, the phase restarting at every frame), and sampled at
// the receiver's instants, so that clock offsets are exact rather than resampled.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "signal/signal_format.h"
#include "tx/tx_picture.h"

namespace impaired {

struct Path {
    int32_t rate = kLowRate;
    double clockPpm = 0;      // the sender's clock runs fast by this much
    double tuningHz = 0;      // every tone arrives this much higher
    double snrDb = INFINITY;  // signal to noise in a 3 kHz band; noise also fills the silences
    bool radioBand = false;   // a pass band, as an SSB radio's: 300 to 2700 Hz unless set
    double bandLow = 300, bandHigh = 2700;
    double amplitude = 60;  // tone peak in steps of the 8-bit input
    uint32_t seed = 1;
};

// What the receiver hears, in order: pieces of silence and of transmission.
struct Piece {
    int64_t silence = 0;      // receiver samples of silence (noise only) first
    int64_t frames = 0;       // then this many frames of the sender's signal...
    int64_t startSample = 0;  // ...beginning this many sender samples into its first frame
    // Another sender's clock for this piece (parts per million fast); NAN keeps the path's.
    double clockPpm = NAN;
};

// Sender frequency of sender sample n (counted from a frame start).
inline int senderFrequency(const TxPicture& picture, int64_t n) {
    const int inFrame = static_cast<int>(n % kFrameSamples);
    const int line = inFrame / kLineSamples;
    const int position = kLineSamples - 1 - inFrame % kLineSamples;
    if (position >= kTxColumns) return 1200;
    return 1500 + picture.cells[kTxRows - 1 - 2 * line][position] +
           picture.cells[kTxRows - 2 - 2 * line][position];
}

// A band-pass of windowed-sinc taps from low to high Hz.
inline std::vector<double> bandPassTaps(double low, double high, int32_t rate) {
    constexpr int kHalf = 40;
    std::vector<double> taps;
    const double pi = 3.14159265358979323846;
    for (int k = -kHalf; k <= kHalf; ++k) {
        auto sinc = [&](double f) {
            const double w = 2 * pi * f / rate;
            return k == 0 ? w / pi : std::sin(w * k) / (pi * k);
        };
        const double window = 0.54 + 0.46 * std::cos(pi * k / kHalf);
        taps.push_back((sinc(high) - sinc(low)) * window);
    }
    return taps;
}

// The phase of the sender's tone at every receiver sample, the mistuning included; NAN in the
// silences between pieces.
inline std::vector<double> tonePhases(const TxPicture& picture, const std::vector<Piece>& pieces,
                                      const Path& path) {
    const double pi = 3.14159265358979323846;
    std::vector<double> phases;
    for (const Piece& piece : pieces) {
        const double ppm = std::isnan(piece.clockPpm) ? path.clockPpm : piece.clockPpm;
        const double senderStep = 1 + ppm * 1e-6;
        phases.insert(phases.end(), static_cast<size_t>(piece.silence), NAN);
        // Phase at every sender sample, restarting at each frame as the transmitter does.
        const int64_t senderSamples = piece.frames * kFrameSamples;
        std::vector<double> phase(static_cast<size_t>(senderSamples) + 1, 0.0);
        double running = 0;
        for (int64_t n = 0; n < senderSamples; ++n) {
            if (n % kFrameSamples == 0) running = 0;
            running += 2 * pi * senderFrequency(picture, n) / path.rate;
            phase[static_cast<size_t>(n)] = running;
        }
        phase[static_cast<size_t>(senderSamples)] = running;
        // The receiver samples the sender's phase between its samples.
        for (int64_t r = 0;; ++r) {
            const double t = piece.startSample + r * senderStep;
            const int64_t n = static_cast<int64_t>(t);
            if (n + 1 >= senderSamples) break;
            const double fraction = t - static_cast<double>(n);
            const double at =
                phase[static_cast<size_t>(n)] +
                fraction * (phase[static_cast<size_t>(n + 1)] - phase[static_cast<size_t>(n)]);
            const double mistuning =
                2 * pi * path.tuningHz * static_cast<double>(phases.size()) / path.rate;
            phases.push_back(at + mistuning);
        }
    }
    return phases;
}

// The tone as sent, silent where the phase is NAN.
inline std::vector<double> tone(const std::vector<double>& phases, const Path& path) {
    std::vector<double> sound;
    sound.reserve(phases.size());
    for (double at : phases) sound.push_back(std::isnan(at) ? 0.0 : path.amplitude * std::sin(at));
    return sound;
}

// Noise at the path's ratio in a 3 kHz band, which also fills the silences.
inline void addNoise(std::vector<double>& sound, const Path& path) {
    std::mt19937 random(path.seed);
    if (!std::isfinite(path.snrDb)) return;
    const double signalPower = path.amplitude * path.amplitude / 2;
    const double noiseIn3k = signalPower / std::pow(10.0, path.snrDb / 10);
    std::normal_distribution<double> noise(0, std::sqrt(noiseIn3k * (path.rate / 2.0) / 3000));
    for (double& s : sound) s += noise(random);
}

inline void radioBand(std::vector<double>& sound, const Path& path) {
    if (!path.radioBand) return;
    const std::vector<double> taps = bandPassTaps(path.bandLow, path.bandHigh, path.rate);
    std::vector<double> filtered(sound.size(), 0.0);
    const int half = static_cast<int>(taps.size() / 2);
    for (size_t i = 0; i < sound.size(); ++i) {
        double sum = 0;
        for (int k = -half; k <= half; ++k) {
            const int64_t j = static_cast<int64_t>(i) + k;
            if (j >= 0 && j < static_cast<int64_t>(sound.size())) {
                sum += taps[static_cast<size_t>(k + half)] * sound[static_cast<size_t>(j)];
            }
        }
        filtered[i] = sum;
    }
    sound.swap(filtered);
}

// The sound as the 8-bit input takes it.
inline std::vector<uint8_t> quantised(const std::vector<double>& sound) {
    std::vector<uint8_t> bytes;
    bytes.reserve(sound.size());
    for (double s : sound)
        bytes.push_back(static_cast<uint8_t>(std::clamp(std::lround(128 + s), 0L, 255L)));
    return bytes;
}

inline std::vector<uint8_t> record(const TxPicture& picture, const std::vector<Piece>& pieces,
                                   const Path& path) {
    std::vector<double> sound = tone(tonePhases(picture, pieces, path), path);
    addNoise(sound, path);
    radioBand(sound, path);
    return quantised(sound);
}

}  // namespace impaired
