// SPDX-License-Identifier: GPL-3.0-or-later
// A small simulator of the radio paths a station meets, applied to the station's signal before
// the sound card quantises it: two independently Rayleigh-fading paths with a Gaussian Doppler
// spectrum and a delay between them (the HF channel model), flat Rayleigh fading (a mobile's
// flutter), level dips, drop-outs to silence or to noise, clicks, and a receiver's AGC that
// pumps on them. Seeded and deterministic: the same channel gives the same samples.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/impaired_signal.h"

namespace radio_channel {

struct Channel {
    // Fading: with a delay, two paths of equal mean power that far apart; without, one path
    // (flat fading). A spread of 0 is no fading at all. The spread is twice the standard
    // deviation of the Gaussian Doppler spectrum.
    double delayMs = 0;
    double dopplerSpreadHz = 0;
    // Level dips: every dipEverySeconds, the signal falls by dipDb for dipSeconds.
    double dipEverySeconds = 0;
    double dipSeconds = 0;
    double dipDb = 0;
    // Drop-outs: every dropEverySeconds, for dropSeconds, the signal is gone: to silence (the
    // whole sound, noise too, as a squelch gives it) or to noise only.
    double dropEverySeconds = 0;
    double dropSeconds = 0;
    bool dropToSilence = false;
    // Clicks: ringing impulses of a few milliseconds at this mean rate, and one at the very
    // first sample.
    double clicksPerSecond = 0;
    bool clickAtStart = false;
    // A receiver's AGC after all of it: quick to turn down, slow to turn back up.
    bool agc = false;
    uint32_t seed = 7;
};

// The ITU's HF channels.
inline Channel hfGood() {
    return {0.5, 0.1};
}
inline Channel hfModerate() {
    return {1.0, 0.5};
}
inline Channel hfPoor() {
    return {2.0, 1.0};
}

// A complex Gaussian process of unit mean power with a Gaussian spectrum of this spread, at
// every one of count samples of the given rate.
inline std::vector<std::complex<double>> fadingGains(double spreadHz, int32_t rate, size_t count,
                                                     std::mt19937& random) {
    const double pi = 3.14159265358979323846;
    // Drawn at a slow rate, filtered to the spectrum, and joined up between.
    constexpr double kSlowRate = 100;
    const double sigmaSeconds = 1 / (2 * pi * spreadHz / 2);
    const int half = static_cast<int>(std::ceil(4 * sigmaSeconds * kSlowRate));
    std::vector<double> taps;
    double energy = 0;
    for (int k = -half; k <= half; ++k) {
        const double t = k / kSlowRate;
        taps.push_back(std::exp(-0.5 * t * t / (sigmaSeconds * sigmaSeconds)));
        energy += taps.back() * taps.back();
    }
    const size_t slowCount = static_cast<size_t>(static_cast<double>(count) / rate * kSlowRate) + 3;
    std::normal_distribution<double> white(0, std::sqrt(0.5 / energy));
    std::vector<std::complex<double>> noise(slowCount + taps.size());
    for (auto& n : noise) n = {white(random), white(random)};
    std::vector<std::complex<double>> slow(slowCount);
    for (size_t i = 0; i < slowCount; ++i) {
        for (size_t k = 0; k < taps.size(); ++k) slow[i] += taps[k] * noise[i + k];
    }
    std::vector<std::complex<double>> gains(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * kSlowRate / rate;
        const size_t whole = static_cast<size_t>(at);
        const double fraction = at - static_cast<double>(whole);
        gains[i] = (1 - fraction) * slow[whole] + fraction * slow[whole + 1];
    }
    return gains;
}

// Whether sample i lies in one of the stretches of `seconds` that come every `every` seconds
// (the first one `every` seconds in).
inline bool within(size_t i, double every, double seconds, int32_t rate) {
    if (every <= 0 || seconds <= 0) return false;
    const double t = static_cast<double>(i) / rate;
    const double since = std::fmod(t, every);
    return t >= every && since < seconds;
}

// The signal of these pieces through the channel, then the path's noise, band and input.
inline std::vector<uint8_t> record(const TxPicture& picture,
                                   const std::vector<impaired::Piece>& pieces,
                                   const impaired::Path& path, const Channel& channel) {
    const std::vector<double> phases = impaired::tonePhases(picture, pieces, path);
    const size_t count = phases.size();
    std::mt19937 random(channel.seed);
    const int32_t rate = path.rate;
    std::vector<double> sound(count, 0.0);
    const auto analytic = [&](int64_t i) {
        if (i < 0 || std::isnan(phases[static_cast<size_t>(i)])) return std::complex<double>{};
        return std::polar(path.amplitude, phases[static_cast<size_t>(i)] - 3.14159265358979 / 2);
    };
    if (channel.dopplerSpreadHz > 0) {
        const bool twoPaths = channel.delayMs > 0;
        const int64_t delay = std::lround(channel.delayMs * 1e-3 * rate);
        const double share = twoPaths ? std::sqrt(0.5) : 1.0;
        const auto first = fadingGains(channel.dopplerSpreadHz, rate, count, random);
        const auto second = twoPaths ? fadingGains(channel.dopplerSpreadHz, rate, count, random)
                                     : std::vector<std::complex<double>>(count);
        for (size_t i = 0; i < count; ++i) {
            const int64_t at = static_cast<int64_t>(i);
            sound[i] =
                share * std::real(first[i] * analytic(at) + second[i] * analytic(at - delay));
        }
    } else {
        sound = impaired::tone(phases, path);
    }
    const double dip = std::pow(10.0, -std::abs(channel.dipDb) / 20);
    for (size_t i = 0; i < count; ++i) {
        if (within(i, channel.dipEverySeconds, channel.dipSeconds, rate)) sound[i] *= dip;
        if (within(i, channel.dropEverySeconds, channel.dropSeconds, rate)) sound[i] = 0;
    }
    impaired::addNoise(sound, path);
    if (channel.dropToSilence) {
        for (size_t i = 0; i < count; ++i) {
            if (within(i, channel.dropEverySeconds, channel.dropSeconds, rate)) sound[i] = 0;
        }
    }
    std::uniform_real_distribution<double> uniform(0, 1);
    // A click as a receiver passes it on: a sharp step that rings down over a few
    // milliseconds.
    const auto click = [&](size_t at) {
        const double height = (uniform(random) < 0.5 ? -1 : 1) * (100 + 60 * uniform(random));
        const double ring = 2 * 3.14159265358979 * 900 / rate;
        const size_t length = static_cast<size_t>(0.004 * rate);
        for (size_t k = 0; k < length && at + k < count; ++k) {
            sound[at + k] += height * std::exp(-6.0 * k / length) * std::cos(ring * k);
        }
    };
    if (channel.clickAtStart && count > 0) click(0);
    if (channel.clicksPerSecond > 0) {
        std::exponential_distribution<double> gap(channel.clicksPerSecond);
        for (double t = gap(random); t * rate < static_cast<double>(count); t += gap(random)) {
            click(static_cast<size_t>(t * rate));
        }
    }
    impaired::radioBand(sound, path);
    if (channel.agc) {
        // The envelope jumps up at once and falls back with a time constant of half a second;
        // the gain holds it at the path's amplitude.
        const double release = std::exp(-1.0 / (0.5 * rate));
        double envelope = path.amplitude;
        for (double& s : sound) {
            envelope = std::max(std::abs(s), envelope * release);
            s *= path.amplitude / std::max(envelope, 1.0);
        }
    }
    return impaired::quantised(sound);
}

}  // namespace radio_channel
