// SPDX-License-Identifier: GPL-3.0-or-later
// Tells a received signal from silence or bare noise by the in-band power of each block of
// demodulated samples, and marks where a signal began. The noise floor is learned while no
// signal is present; a signal starts when two blocks in a row stand well above it. When four
// blocks in a row fall back near the floor the signal is fading, and where two stand above
// again it rose back; a signal a lock holds to has ended only when it stays down for six
// frames, longer than fades and drop-outs last, any other at once. What the stream opens with
// (after any silence of a few milliseconds) is judged by the envelope: the tone's is constant,
// noise's is not. A signal the power cannot tell (one that opened in a fade, or whose paths
// make its envelope swing) is found by its sync and handed over.
#pragma once

#include <array>
#include <cstdint>

class SignalPresence {
  public:
    // A recording's first sample starts a signal if the first block holds one; a live stream
    // begins at an unknown point of a transmission, so a signal there has no known start.
    explicit SignalPresence(bool streamStartIsSignalStart)
        : startKnown_(streamStartIsSignalStart) {}

    // Takes the mean square and mean fourth power of block number `block`; true when presence
    // changed.
    bool takeBlock(int64_t block, float meanSquare, float meanFourth);

    bool present() const { return present_; }
    // Whether a lock holds to the present signal: only then does a fall last as long as a
    // fade before the signal has ended; a rise that no lock followed ends as soon as it falls.
    void setHeld(bool held) { held_ = held; }
    // No signal is present, yet the floor is more than silence: noise, or a signal whose level
    // hides it (one that opened in a fade, or whose paths make its envelope swing).
    bool hearsSomething() const;
    // A signal was found in what was taken for noise; it began at `onset` when known, else -1.
    void takeFoundSignal(int64_t onset);
    // First sample of the block where the present signal was found to begin; -1 when it began
    // at an unknown point (a live stream that opened on a running transmission).
    int64_t onset() const { return onset_; }
    // The present signal has fallen back near the floor for a moment.
    bool fading() const { return fading_; }
    // First sample of the first quiet block of the silence that ended the signal.
    int64_t end() const { return end_; }
    // Power of the signal (with its noise) and of the noise floor, mean |z|^2.
    double signalPower() const { return signalPower_; }
    double noisePower() const { return noisePower_; }

  private:
    static constexpr int kOpeningBlocks = 16;
    bool judgeOpening(int64_t block, double power, double meanFourth);

    bool present_ = false;
    bool fading_ = false;
    bool held_ = false;
    bool startKnown_;
    bool opening_ = true;
    // The first audible block of the opening; -1 before.
    int64_t openingStart_ = -1;
    int openingBlocks_ = 0;
    std::array<double, kOpeningBlocks> openingSquare_{};
    std::array<double, kOpeningBlocks> openingFourth_{};
    int loudBlocks_ = 0;
    int quietBlocks_ = 0;
    int64_t firstLoud_ = 0;
    int64_t firstQuiet_ = 0;
    int64_t onset_ = -1;
    int64_t end_ = -1;
    double signalPower_ = 0;
    double noisePower_ = 0;
};
