// Finds where the sender's frames begin from the signal itself. The sender restarts its tone's
// phase before the first sample of every frame, so the first sync of each frame carries a
// phase step, which the discriminator shows as a spike where the sync tone begins. Each line's
// departure there from the usual shape of the sync is summed by its number in the frame as the
// receiver counts it, fading over a few frames; when one line stands well clear of all others,
// it is where the frame begins. Noise needs more frames before one does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "signal/signal_format.h"

class FrameMark {
  public:
    // Takes the line numbered lineInFrame whose sync centre lies at frequencies[0] (frequencies
    // through the widest low-pass, reaching kReach either side).
    void takeLine(int lineInFrame, const float* syncFrequencies);
    // The line number, as counted, at which the frames begin; nullopt while none stands out.
    std::optional<int> frameStart() const { return frameStart_; }
    // The count has moved by `lines` (the line counted n is now n + lines).
    void renumber(int lines);
    void reset();

    static constexpr int kReach = 3;

  private:
    void judge();

    std::array<double, kFrameLines> scores_{};
    std::array<double, 2 * kReach + 1> shape_{};
    int64_t lines_ = 0;
    double recent_ = 0;
    std::optional<int> frameStart_;
    int candidate_ = -1;
};
