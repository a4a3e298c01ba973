// The locked receiver's levels: the mistuning found from the sync tone, the grey level of a
// frequency once the mistuning is taken out (1500 Hz black 0, 2010 Hz white 255, with the
// operator's brightness and contrast as trims), the signal-to-noise ratio from the envelope's
// moments, and the low-pass filter that ratio calls for.
#pragma once

#include <array>
#include <cstdint>

#include "rx/lock/sync_search.h"

// The trims are neutral at the station's start values of brightness and contrast.
struct LevelTrims {
    int32_t brightness = 151;
    int32_t contrast = 590;
};

class LineLevels {
  public:
    explicit LineLevels(int32_t inputRate);

    // Takes a laid-out line (frequencies in Hz at the 96 pixel positions, pixel 95 the first
    // sync sample) filtered with the given low-pass; updates the mistuning.
    void takeLine(const float* pixels, int32_t lowPass);
    // Takes the envelope moments of one block of the signal.
    void takeEnvelope(double meanSquare, double meanFourth);
    // Starts over for a new signal.
    void reset();

    double tuningOffset() const { return tuningOffset_; }
    // Signal-to-noise ratio in a 3 kHz band, in dB.
    double snrDb() const;
    // The low-pass the measured ratio calls for, given the one in use.
    int32_t lowPassFor(int32_t current) const;

    float greyOf(float frequency, const LevelTrims& trims) const;

  private:
    int32_t inputRate_;
    // What share of the sync tone shows at its centre after each low-pass, 800/1200/1500.
    std::array<double, 3> syncShare_{};
    std::array<double, kLineSamples> profile_{};
    int64_t profileLines_ = 0;
    double tuningOffset_ = 0;
    double meanSquare_ = 0, meanFourth_ = 0;
    int64_t envelopeBlocks_ = 0;
};
