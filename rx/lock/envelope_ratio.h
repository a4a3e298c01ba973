// SPDX-License-Identifier: GPL-3.0-or-later
// The signal-to-noise ratio told by the envelope of the widest low-pass's output, from the
// blocks' mean square and mean fourth power: a tone of constant envelope S in complex noise N
// gives E|z|^2 = S + N and E|z|^4 = S^2 + 4 S N + 2 N^2. The widest low-pass is 3 kHz wide, so
// the ratio is that in a 3 kHz band. Unlike the sync's own reading, a narrow pass band does not
// narrow the noise it sees into the sync's frequency, and bends the tone's envelope only a
// little. Pure signal code: no I/O.
#pragma once

#include <algorithm>
#include <cmath>

class EnvelopeRatio {
  public:
    // Blocks the moments are averaged over, as a decaying mean: about two frames.
    static constexpr double kBlocks = 256;

    void reset() { *this = {}; }
    void takeBlock(double meanSquare, double meanFourth) {
        constexpr double keep = 1 - 1 / kBlocks;
        square_ = keep * square_ + meanSquare;
        fourth_ = keep * fourth_ + meanFourth;
        blocks_ = keep * blocks_ + 1;
    }
    double snrDb() const {
        if (blocks_ <= 0) return 0;
        const double square = square_ / blocks_;
        const double tone = std::sqrt(std::max(2 * square * square - fourth_ / blocks_, 0.0));
        const double noise = std::max(square - tone, 1e-9 * square);
        return std::clamp(10 * std::log10(std::max(tone / noise, 1e-6)), -20.0, 60.0);
    }

  private:
    double square_ = 0, fourth_ = 0, blocks_ = 0;
};
