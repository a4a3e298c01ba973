// SPDX-License-Identifier: GPL-3.0-or-later
// Follows the line sync once it is found: every line, the sync tone is looked for within a few
// samples of where the line period puts it, and a second-order loop moves the line start and
// the period towards it. The loop starts quick and settles to a slower, quieter pace. A line
// whose sync hardly shows leaves the loop running on as a flywheel; a sync that fades from
// where it is expected for a dozen lines or so is lost there, and so is one that noise takes
// the place of, however loud: noise dips as deep, but not in the sync's shape, nor where the
// line before put it.
#pragma once

#include <cstdint>

#include "rx/lock/wide_band_power.h"

// The low-pass the sync is searched for and followed through, whatever filter the picture is
// shown through: the widest, where the sync stands deepest and sharpest whatever the picture
// beside it.
inline constexpr int32_t kSyncLowPass = kWidestLowPass;

// Where the sync dip fits best within a few samples of `expected` (a sample index, fractional),
// in frequencies holding the samples from index `first` on and covering expected +- kReach,
// passed through the given low-pass; and how deep the dip is there, in Hz.
struct SyncFit {
    double centre;
    double depth;
};
SyncFit fitSync(const float* frequencies, int64_t first, double expected, int32_t lowPass);
// How much of the frequencies' spread around the fitted centre the dip explains, from 0 to 1:
// near 1 for a sync with a steady picture beside it, well below for noise, whose frequencies
// swing as widely as a sync dips but not in its shape. A ratio of frequencies, so the level of
// the signal does not change it.
double syncClarity(const float* frequencies, int64_t first, double centre, int32_t lowPass);

class SyncTracker {
  public:
    // Samples either side of a sync centre that a measurement reads.
    static constexpr int kReach = 14;

    // Starts at a sync centre (a sample index, fractional) with the period found for it.
    void start(double syncCentre, double period);

    // Moves the expected sync by this many samples, the loop's state kept.
    void shift(double samples) { expected_ += samples; }

    // The expected centre of the next sync.
    double expectedSync() const { return expected_; }
    double period() const { return period_; }

    // Measures the sync near expectedSync() in frequencies, which holds the samples from index
    // `first` on, covers expectedSync() +- kReach and passed the given low-pass; returns the
    // sync centre the loop settles on for this line and moves on to the next line.
    double advance(const float* frequencies, int64_t first, int32_t lowPass);
    // fitSync near `expected` in the same frequencies the last advance read: its own fit where
    // that read the same samples, which it does when `expected` rounds to the same sample.
    SyncFit fitAgain(const float* frequencies, int64_t first, double expected,
                     int32_t lowPass) const;

    // The sync has faded from where the loop expects it.
    bool lost() const;
    // The last line's sync showed clearly enough to correct the loop.
    bool seen() const { return seen_; }
    // Of the last lines, how many at the end showed the sync no better, on the whole, than a
    // lost one: those the smoothed clarity took to fall, once it has.
    int linesFaded() const;
    // Recent depth of the sync dip, in Hz, and its recent clarity.
    double depth() const { return depth_; }
    double clarity() const { return clarity_; }

  private:
    double expected_ = 0;
    double period_ = 96;
    int64_t lines_ = 0;
    // Mean size of the recent measurement errors, in samples.
    double errorScale_ = 1;
    double depth_ = 0;
    double peakDepth_ = 0;
    // The smoothed clarity of the syncs, each counted as far as it lies where the one before
    // put it, and whether the sync shows.
    double clarity_ = 1;
    double peakClarity_ = 0;
    bool clear_ = true;
    double lastOffset_ = 0;
    // The last lines' clarities as they were counted, the newest at scoresTaken_ - 1.
    static constexpr int kRecentScores = 16;
    double recentScores_[kRecentScores] = {};
    int64_t scoresTaken_ = 0;
    bool seen_ = true;
    // The last advance's fit, the sample it was made around and through which low-pass.
    SyncFit lastFit_ = {0, 0};
    int64_t lastFitAround_ = -1;
    int32_t lastFitLowPass_ = 0;
    bool fitted_ = false;
};
