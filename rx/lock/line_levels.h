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

// grey = gain * frequency + offset.
struct LevelMap {
    float gain;
    float offset;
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
    // The low-pass the measured ratio calls for, given the one in use (0 for none yet).
    int32_t lowPassFor(int32_t current) const;

    // The grey level of a frequency: 1500 Hz plus the mistuning is black 0, 2010 Hz plus the
    // mistuning white 255, before the trims; not clamped.
    LevelMap greyMap(const LevelTrims& trims) const;

  private:
    static constexpr int kCalibrationSyncs = 3;
    static constexpr int kCalibrationLevels = 6;
    static constexpr double kFirstSyncHz = 1050;
    static constexpr double kSyncSpacingHz = 150;
    static constexpr double kFirstLevelHz = 1350;
    static constexpr double kLevelSpacingHz = 200;
    struct Reading {
        double centre, shoulders;
    };

    double syncTone(int32_t lowPass, double centre, double shoulders) const;

    int32_t inputRate_;
    // For each low-pass (800, 1200, 1500), what the sync centre and its shoulders read for
    // known sync tones and picture levels.
    Reading calibration_[3][kCalibrationSyncs][kCalibrationLevels];
    std::array<double, kLineSamples> profile_{};
    int64_t profileLines_ = 0;
    int32_t profileLowPass_ = 0;
    double tuningOffset_ = 0;
    double meanSquare_ = 0, meanFourth_ = 0;
    int64_t envelopeBlocks_ = 0;
};
