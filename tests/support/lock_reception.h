// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver as the level tests drive it: a picture made from a rule, the station's
// own signal as a recording of it arrives (or as a resampler hands it on), fed a frame at a time,
// and the mean grey-level error of the last picture shown.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "rx/lock/line_lock.h"
#include "tests/support/picture_match.h"
#include "tx/synthesis.h"
#include "tx/tx_picture.h"

namespace lock_reception {

// A picture to send, from its grey level at column x, row y, clamped to 0..255.
using Levels = std::function<int(int x, int y)>;

inline TxPicture pictureOf(const Levels& level) {
    TxPicture picture;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x)
            picture.cells[y][x] = static_cast<int16_t>(std::clamp(level(x, y), 0, 255));
    }
    return picture;
}

// The station's own output as a recording of it reaches the receiver: the synthesised 16-bit
// samples cut to their top 8 bits.
inline std::vector<uint8_t> ownSignal(const TxPicture& picture, int32_t rate, int frames) {
    std::vector<int16_t> stereo(2 * kFrameSamples);
    std::vector<uint8_t> samples;
    for (int f = 0; f < frames; ++f) {
        synthesiseFrame(picture, rate, stereo.data());
        for (int n = 0; n < kFrameSamples; ++n)
            samples.push_back(static_cast<uint8_t>((stereo[2 * n] >> 8) + 128));
    }
    return samples;
}

// The station's own output as it reaches a receiver through a resampler (a sound server's, a
// sound card's): the band-limited signal through the sender's samples, taken `delay` of a sample
// later than they were sent, cut to 8 bits. A windowed sinc over 128 samples does what the
// resampler's filter does to every frequency the sender's samples hold below 0.95 of the Nyquist
// frequency.
inline std::vector<uint8_t> resampledOwnSignal(const TxPicture& picture, int32_t rate, int frames,
                                               double delay) {
    const double pi = 3.14159265358979323846;
    constexpr int kHalf = 64;
    std::vector<int16_t> stereo(2 * kFrameSamples);
    std::vector<double> sent;
    for (int f = 0; f < frames; ++f) {
        synthesiseFrame(picture, rate, stereo.data());
        for (int n = 0; n < kFrameSamples; ++n) sent.push_back(stereo[2 * n] / 256.0);
    }
    std::vector<uint8_t> samples(sent.size());
    for (size_t n = 0; n < sent.size(); ++n) {
        double sum = 0;
        for (int k = -kHalf; k <= kHalf; ++k) {
            const int64_t j = static_cast<int64_t>(n) + k;
            if (j < 0 || j >= static_cast<int64_t>(sent.size())) continue;
            const double t = -k - delay;
            const double window = 0.5 + 0.5 * std::cos(pi * t / (kHalf + 1));
            const double sinc = std::abs(t) < 1e-12 ? 1 : std::sin(pi * t) / (pi * t);
            sum += sent[static_cast<size_t>(j)] * sinc * window;
        }
        samples[n] = static_cast<uint8_t>(std::clamp(std::lround(128 + sum), 0L, 255L));
    }
    return samples;
}

struct Received {
    std::vector<uint8_t> lastFrame;
    LockStatus status;
};

inline Received receive(const std::vector<uint8_t>& samples, int32_t rate,
                        const LockSettings& settings = {}) {
    LineLockReceiver receiver(rate, true);
    receiver.setSettings(settings);
    Received received;
    for (size_t at = 0; at < samples.size(); at += kFrameSamples) {
        const size_t count = std::min<size_t>(kFrameSamples, samples.size() - at);
        receiver.receive(samples.data() + at, count, [&](const uint8_t* rows) {
            received.lastFrame.assign(rows, rows + 3 * kLineSamples * kTxRows);
        });
    }
    received.status = receiver.status();
    return received;
}

// The mean of shown minus sent grey level over the picture away from its edges and from the
// frame's first and last lines: line k, pixel x of the screen against line k, column x sent.
inline double meanLevelError(const picture_match::GreyPicture& shown, const TxPicture& sent) {
    const std::vector<double> heard = picture_match::receivedLines(shown);
    const std::vector<double> reference = picture_match::sentLines(sent);
    double sum = 0;
    int count = 0;
    for (int k = 2; k < kFrameLines - 2; ++k) {
        for (int x = 4; x < kTxColumns - 4; ++x) {
            const int at = k * kLineSamples + x;
            sum += heard[at] - reference[at] / 2;
            ++count;
        }
    }
    return sum / count;
}

inline double meanLevelError(const std::vector<uint8_t>& rows, const TxPicture& sent) {
    return meanLevelError(picture_match::greyOfRows(rows.data()), sent);
}

}  // namespace lock_reception
