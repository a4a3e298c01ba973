// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/signal_presence.h"

#include <algorithm>

#include "rx/lock/wide_band_power.h"
#include "signal/signal_format.h"

namespace {

// Below this mean square (a tone of about half a step of the 8-bit input) nothing is heard.
constexpr double kAudible = 0.05;
constexpr double kRiseOverFloor = 3.0;
constexpr int kLoudToStart = 2;
constexpr int kQuietToFade = 4;
constexpr int kQuietToEnd = 6 * kFrameSamples / kPowerBlock;
// What the stream opens with is judged over the blocks after the first audible one, which may
// be partly silent, the loudest of them (a click) left out; silence of up to a few blocks
// before it still counts as the stream's opening. The largest ratio of the fourth moment to
// the squared second moment taken for a tone (a tone gives 1, noise 2).
constexpr int64_t kOpeningReach = 8;
constexpr double kToneEnvelopeRatio = 1.5;
constexpr double kFloorSmoothing = 1.0 / 16;
constexpr double kSignalSmoothing = 1.0 / 64;

}  // namespace

bool SignalPresence::hearsSomething() const {
    return !present_ && !opening_ && noisePower_ > kAudible;
}

void SignalPresence::takeFoundSignal(int64_t onset) {
    present_ = true;
    fading_ = false;
    onset_ = onset;
    // What was learned as the floor was the signal.
    signalPower_ = noisePower_;
    noisePower_ = 0;
    quietBlocks_ = loudBlocks_ = 0;
}

bool SignalPresence::judgeOpening(int64_t block, double power, double meanFourth) {
    if (openingStart_ < 0) {
        if (power > kAudible) {
            openingStart_ = block;
        } else if (block + 1 >= kOpeningReach) {
            opening_ = false;
        }
        return false;
    }
    openingSquare_[openingBlocks_] = power;
    openingFourth_[openingBlocks_] = meanFourth;
    if (++openingBlocks_ < kOpeningBlocks) return false;
    opening_ = false;
    const int loudest = static_cast<int>(
        std::max_element(openingSquare_.begin(), openingSquare_.end()) - openingSquare_.begin());
    double square = 0, fourth = 0;
    for (int i = 0; i < kOpeningBlocks; ++i) {
        if (i == loudest) continue;
        square += openingSquare_[i] / (kOpeningBlocks - 1);
        fourth += openingFourth_[i] / (kOpeningBlocks - 1);
    }
    if (square > kAudible && fourth < kToneEnvelopeRatio * square * square) {
        present_ = true;
        onset_ = startKnown_ ? openingStart_ * kPowerBlock : -1;
        signalPower_ = square;
        noisePower_ = 0;
        return true;
    }
    noisePower_ = square;
    return false;
}

bool SignalPresence::takeBlock(int64_t block, float meanSquare, float meanFourth) {
    const double power = meanSquare;
    const int64_t firstSample = block * kPowerBlock;
    if (opening_) return judgeOpening(block, power, meanFourth);
    if (!present_) {
        const bool loud = power > std::max(kAudible, kRiseOverFloor * noisePower_);
        if (loud) {
            if (loudBlocks_++ == 0) firstLoud_ = firstSample;
            if (loudBlocks_ >= kLoudToStart) {
                present_ = true;
                onset_ = firstLoud_;
                signalPower_ = power;
                quietBlocks_ = loudBlocks_ = 0;
                return true;
            }
        } else {
            loudBlocks_ = 0;
            noisePower_ += kFloorSmoothing * (power - noisePower_);
        }
        return false;
    }
    // The signal fades where the power falls to within a third of the way from the floor, and
    // has ended when it stays there for longer than a fade or a drop-out lasts.
    const double quietBelow = std::max(kAudible, noisePower_ + (signalPower_ - noisePower_) / 3);
    if (power < quietBelow) {
        loudBlocks_ = 0;
        if (quietBlocks_++ == 0) firstQuiet_ = firstSample;
        if (quietBlocks_ >= kQuietToFade) fading_ = true;
        if (quietBlocks_ >= (held_ ? kQuietToEnd : kQuietToFade)) {
            present_ = false;
            fading_ = false;
            end_ = firstQuiet_;
            noisePower_ = power;
            quietBlocks_ = loudBlocks_ = 0;
            return true;
        }
    } else if (fading_) {
        if (++loudBlocks_ >= kLoudToStart) {
            fading_ = false;
            quietBlocks_ = loudBlocks_ = 0;
        }
    } else {
        quietBlocks_ = 0;
        signalPower_ += kSignalSmoothing * (power - signalPower_);
    }
    return false;
}
