// SPDX-License-Identifier: GPL-3.0-or-later
// Finds where the sender's frames begin from the signal itself. The sender restarts its tone's
// phase before the first sample of every frame, so the first sync of each frame carries a
// phase step, which the discriminator shows as a spike where the sync tone begins. Each line's
// departure there from what the picture beside the sync would make it read is summed by its
// number in the frame as the receiver counts it, fading over a few frames, both as a size and
// as the phase it turns by. The step turns the phase by the same amount every frame, while
// what a path or noise makes a line depart by turns it now one way, now the other: a line is
// where the frame begins when it stands clear of all others in size twice in a row; by less,
// or at once when by far, where the steadiness of its turn sets it apart too. Noise needs more
// frames before one does; a picture whose frame turns the phase by nearly a whole number of turns
// gives hardly a step at all.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>

#include "signal/signal_format.h"

class FrameMark {
  public:
    explicit FrameMark(int32_t inputRate) : rate_(inputRate) {}
    // Takes the line numbered lineInFrame whose sync centre lies at frequencies[0] (frequencies
    // through the widest low-pass, reaching kReach either side).
    void takeLine(int lineInFrame, const float* syncFrequencies);
    // The line number, as counted, at which the frames begin; nullopt while none stands out.
    std::optional<int> frameStart() const { return frameStart_; }
    // The count has moved by `lines` (the line counted n is now n + lines).
    void renumber(int lines);
    void reset();

    static constexpr int kReach = 4;

  private:
    static constexpr int kTerms = 5;
    static constexpr int kTargetCount = 3;
    void closeFrame();
    void judge();
    void refit();

    double rate_;
    // Per line as counted: the size of its departures beyond those of the lines just before,
    // and the phase it turned by, as a unit phasor, each summed over the frames.
    std::array<double, kFrameLines> sizes_{};
    std::array<std::complex<double>, kFrameLines> turns_{};
    double recent_ = 0;
    // The least squares fit of the sync samples on the readings beside them.
    std::array<std::array<double, kTerms>, kTerms> normal_{};
    std::array<std::array<double, kTerms>, kTargetCount> moments_{};
    std::array<std::array<double, kTerms>, kTargetCount> weights_{};
    bool fitted_ = false;
    int64_t lines_ = 0;
    std::optional<int> frameStart_;
    int candidate_ = -1;
    int lastLine_ = -1;
};
