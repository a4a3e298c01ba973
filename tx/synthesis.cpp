// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/synthesis.h"

#include "tx/subcarrier_sine.h"

namespace {

// The phase at which the tone wraps.
constexpr long double kWrapPhase = 2 * kSignalPi;

constexpr int kFirstPicturePosition = kPictureSamples - 1;

}  // namespace

void synthesiseFrame(const TxPicture& picture, int32_t rate, int16_t* stereoFrames) {
    // The phase chain is sequential and kept in single precision between steps; the sines are
    // taken afterwards in one pass.
    float phases[kFrameSamples];
    float phase = 0;
    int n = 0;
    for (int k = 0; k < kFrameLines; ++k) {
        const int16_t* upper = picture.cells[kTxRows - 1 - 2 * k];
        const int16_t* lower = picture.cells[kTxRows - 2 - 2 * k];
        for (int p = kLineSamples - 1; p >= 0; --p) {
            const int frequency =
                p > kFirstPicturePosition
                    ? kSyncFrequency
                    : kBlackFrequency + kHertzPerGreyPerRow * (upper[p] + lower[p]);
            const long double step = (kSignalPi * 2 * frequency) / rate;
            phase = static_cast<float>(phase + step);
            if (phase > kWrapPhase) phase = static_cast<float>(phase - kWrapPhase);
            phases[n++] = phase;
        }
    }
    writeSineSamples(phases, kFrameSamples, stereoFrames);
}
