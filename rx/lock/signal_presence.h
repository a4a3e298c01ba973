// Tells a received signal from silence or bare noise by the in-band power of each block of
// demodulated samples, and marks where a signal began. The noise floor is learned while no
// signal is present; a signal starts when two blocks in a row stand well above it and ends
// when four blocks in a row fall back near it. What the stream opens with is judged by the
// envelope: the tone's is constant, noise's is not.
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
    // First sample of the block where the present signal was found to begin; -1 when it began
    // at an unknown point (a live stream that opened on a running transmission).
    int64_t onset() const { return onset_; }
    // First sample of the first quiet block of the silence that ended the signal.
    int64_t end() const { return end_; }
    // Power of the signal (with its noise) and of the noise floor, mean |z|^2.
    double signalPower() const { return signalPower_; }
    double noisePower() const { return noisePower_; }

  private:
    static constexpr int kOpeningBlocks = 8;
    bool judgeOpening(int64_t block, double power, double meanFourth);

    bool present_ = false;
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
