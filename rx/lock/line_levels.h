// The locked receiver's levels: the mistuning found from the sync tone, the grey level of a
// frequency once the mistuning is taken out (1500 Hz black 0, 2010 Hz white 255, with the
// operator's brightness and contrast as trims), the signal-to-noise ratio from the envelope's
// moments, and the low-pass filter that ratio calls for.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "rx/lock/sync_calibration.h"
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
    // The levels read a line only within this many samples of its sync centre (as far as the
    // farthest of SyncCalibration::kBesideOffsets): pixels kLineSamples - 2 - kSyncReach to 95
    // and 0 to kSyncReach - 2.
    static constexpr int kSyncReach = 24;

    explicit LineLevels(int32_t inputRate);

    // Takes a laid-out line (frequencies in Hz at the pixel positions within kSyncReach of the
    // sync, pixel 95 the first sync sample) filtered with the given low-pass, whose sync centre
    // lay at input sample syncCentre; updates the mistuning.
    void takeLine(const float* pixels, int32_t lowPass, double syncCentre);
    // Takes the envelope moments of one block of the signal. The newest blocks are held back
    // until the signal goes on past them.
    void takeEnvelope(double meanSquare, double meanFourth);
    // The signal has ended: the blocks held back hold the filters' fall into the silence and
    // the quiet blocks that told the end, no part of the signal, and are let go.
    void endEnvelope() { heldBlocks_.clear(); }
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
    // The readings of known tones through one filter, made when the filter is first used.
    const SyncCalibration& calibration(int32_t lowPass);

    int32_t inputRate_;
    // How much the clean signal's envelope spreads by itself, as a share of its mean squared.
    double ownEnvelopeSpread_;
    // For each low-pass (800, 1200, 1500).
    std::unique_ptr<SyncCalibration> calibrations_[3];
    std::array<double, kLineSamples> profile_{};
    // Where the syncs of the profile's lines fell between samples, weighted as the lines are.
    SyncCalibration::SyncFractions syncFractions_{};
    int64_t profileLines_ = 0;
    int32_t profileLowPass_ = 0;
    double tuningOffset_ = 0;
    struct EnvelopeBlock {
        double meanSquare, meanFourth;
    };
    std::deque<EnvelopeBlock> heldBlocks_;
    double meanSquare_ = 0, meanFourth_ = 0;
    int64_t envelopeBlocks_ = 0;
};
