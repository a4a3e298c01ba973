// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver's levels: the mistuning and the signal-to-noise ratio read from the sync
// tone itself, the grey level of a frequency once the mistuning is taken out (1500 Hz black 0,
// 2010 Hz white 255, with the operator's brightness and contrast as trims), and the low-pass
// filter the ratio calls for.
//
// The sync is the one tone every picture carries, but it lasts only three samples, and any
// filter spreads the picture beside it into it. So it is read from the received samples
// themselves: the four sender samples from the one before the sync to its last lie on one
// sinusoid of the sync frequency, and the three received samples a, b, d most central in that
// stretch satisfy a + d = 2 cos(w) b exactly, whatever the picture, the level or the phase.
// Over many lines the frequency w that fits best (weighing each line's misfit as white noise
// would spread it) is found, and the misfit that remains is the noise: both are independent of
// the level, of slow fading and of the picture, and a line hit by a click stands out and is
// left out. Through a resampler the received samples are the band-limited signal through the
// sender's, which lie between them: the sync is then read at the sender's instants, found from
// where four samples fit one sinusoid best. Pure signal code: no I/O.
#pragma once

#include <array>
#include <cstdint>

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
    // Received samples either side of a sync centre that takeLine reads.
    static constexpr int kSyncReach = 48;

    explicit LineLevels(int32_t inputRate);

    // Takes one line's sync, fitted on its own to input sample syncCentre (the sender's second
    // sync sample), with the line period the lock has; samples holds the 8-bit input samples from
    // index `first` on and covers syncCentre +- (kSyncReach + 2): the stretches read are placed
    // from a flywheel through the centres fitted, which lies within a sample or two of them.
    // sidesHz is how much higher the frequency lies just before the sync than just after it,
    // through the filter the sync was followed through, read kSideFrom to kSideTo samples
    // either side of its centre: the followed centre is pulled towards the higher side.
    void takeLine(const uint8_t* samples, int64_t first, double syncCentre, double period,
                  double sidesHz);
    static constexpr int kSideFrom = 5;
    static constexpr int kSideTo = 8;
    // Starts over for a new signal.
    void reset();

    double tuningOffset() const { return tuningOffset_; }
    // Signal-to-noise ratio in a 3 kHz band, in dB.
    double snrDb() const { return snrDb_; }
    // The low-pass a ratio in a 3 kHz band calls for, given the one in use (0 for none yet),
    // or kFullBand; and with kFullBand, how much of the full band's frequencies to show.
    int32_t lowPassFor(int32_t current, double snrDb) const;
    float fullBandShare(double snrDb) const;

    // The grey level of a frequency: 1500 Hz plus the mistuning given is black 0, 2010 Hz plus
    // it white 255, before the trims; not clamped.
    static LevelMap greyMap(const LevelTrims& trims, double tuningOffset);

  private:
    // Ratios, in dB, below which the narrowest filter is chosen, above which the widest, from
    // which the full band is mixed in and from which it is shown alone.
    struct FilterRatios {
        double narrowBelow, wideAbove, fullFrom, fullOnly;
    };
    FilterRatios filterRatios() const;
    // Decaying sums over the lines taken of (a + d)^2, (a + d) b, b^2 and (d - a)^2, which the
    // phase step is fitted to; with a^2 + b^2 + d^2 and the lines, which the power and noise are
    // read from.
    struct StepSums {
        double outer = 0, cross = 0, centre = 0, apart = 0;
        void add(double a, double b, double d, double keep);
        // The misfit summed over the lines, a white noise's power per sample on each, for the
        // cosine c.
        double misfit(double c) const;
    };
    struct Sums : StepSums {
        double energy = 0, lines = 0;
        void add(double a, double b, double d, double keep);
    };
    // The cosine of the sync's phase step that fits the sums best.
    static double bestCosine(const StepSums& sums, double nominal);
    // The cosine that fits the sums over `lines` lines best once the tone's power is known to be
    // the same in all three samples, from `start` on.
    static double fittedCosine(const StepSums& sums, double lines, double start);
    // The noise's power per sample over the noise's lines for the cosine c, and the mean power
    // of a sample.
    struct NoiseReading {
        double noise, meanPower;
    };
    NoiseReading readNoise(double c) const;
    // Fits the tuning again when it is due, reads it at the received samples and at the
    // sender's instants, and reads the ratio.
    void update();
    // The flywheel's sync centre for a line whose sync was followed to `followed`; strayed is
    // set when the flywheel starts afresh because the lock has slid away from it.
    double flywheelCentre(double followed, double period, bool& strayed);
    double flywheel_ = 0;
    double flywheelPeriod_ = 96;
    int64_t flywheelLines_ = 0;
    int strayLines_ = 0;
    // The mean of the lines' sidesHz, over up to a frame's lines.
    double sidesHz_ = 0;
    int64_t sidesLines_ = 0;

    int32_t inputRate_;
    double hertzPerRadian_;
    double nominalCosine_;
    double dc_ = 0;
    bool dcKnown_ = false;
    // Short sums for the noise, which follows a changing path; the long ones for the tuning are
    // kept for each stretch tried, below.
    Sums noise_;
    // The last lines' misfits at the cosine then found, for telling a line hit by a click.
    static constexpr int kRecentLines = 32;
    std::array<double, kRecentLines> recentMisfits_{};
    // The same misfits in order, for their median.
    std::array<double, kRecentLines> orderedMisfits_{};
    double outlierAbove_ = 0;
    int64_t linesTaken_ = 0;
    // The sender's samples lie between the received ones wherever the two clocks put them, and
    // a resampler between the two (a sound server's, a sound card's) makes the received signal
    // the band-limited one through the sender's samples: read a fraction of a sample away from
    // the sender's instants, the sync mixes with the picture beside it and reads up to 150 Hz
    // off. So the four samples on the sync's sinusoid are also read, by interpolation, at
    // kPlaces places an eighth of a sample apart around the flywheel's centre (which wanders
    // from the sender's instants by tenths of a sample with the picture); the place where they
    // fit one sinusoid best, whatever its frequency, over the last lines is where the sender's
    // instants lie, and the sync is read there with both its triples.
  public:
    static constexpr int kInterpolationPhases = 64;
    static constexpr int kPlacesPerSample = 8;

  private:
    static constexpr int kPlaces = 2 * kPlacesPerSample + 1;
    // Readings at every place: the k-th of the four at place p is at p + kPlacesPerSample k.
    using PlaceReadings = std::array<double, kPlaces + 3 * kPlacesPerSample>;
    void followInstants(const PlaceReadings& readings);
    std::array<double, kPlaces> placeMismatches_{};
    // Where the sender's instants lie, in kInterpolationPhases-ths of a sample from the centre.
    int instantsOffset_ = 0;
    StepSums instantsTuning_;
    Sums instantsNoise_;
    bool atInstantsInUse_ = false;
    // What each interpolation phase leaves of a white noise's misfit, made up.
    std::array<double, kInterpolationPhases> noiseScale_{};
    // The tuning's step sums from the received samples themselves.
    StepSums tuning_;
    // The lines the tuning's step sums hold.
    double tuningLines_ = 0;
    // Lines taken since the tuning was last fitted, and the cosine then fitted to the received
    // samples.
    int linesSinceFit_ = 0;
    double samplesCosine_;
    double cosine_;
    double tuningOffset_ = 0;
    double snrDb_ = 0;
};
