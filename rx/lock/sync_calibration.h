// What the locked receiver reads of the sync dip for known tones: lines of a sync tone between
// two picture levels, the level before the sync (the end of the line before) and the level
// after it (the start of the line) set apart, are sent as the transmitter sends them,
// demodulated through one low-pass and read as the lock reads them. The demodulator's reading
// of the dip is not linear in the tones around it, so the sync tone of a received line is
// found by interpolating in these readings, not by a formula. Pure signal code: no I/O.
#pragma once

#include <array>
#include <cstdint>

// The picture next to the sync on one side, from readings at the shoulders (8 and 12 samples
// from the sync centre, beyond most of the filters' smear) taken by straight lines in to 2
// samples from the centre, so that a picture whose edge slopes does not pass for a mistuning.
// read(offset) is the frequency `offset` samples after the sync centre; side is -1 for the
// picture before the sync, +1 for the picture after it.
template <typename Read>
double pictureBesideSync(const Read& read, int side) {
    constexpr int kNear = 8;
    constexpr int kFar = 12;
    constexpr double kReach = (kNear - 2.0) / (kFar - kNear);
    const double near = read(side * kNear);
    return near + kReach * (near - read(side * kFar));
}

class SyncCalibration {
  public:
    // How the syncs of the lines read fell between samples: shares of lines whose sync centre
    // lay 0, 1/4, 2/4 and 3/4 of a sample past a sample. The dip reads differently at each.
    static constexpr int kSyncFractions = 4;
    using SyncFractions = std::array<double, kSyncFractions>;
    // Adds a line whose sync centre lies at syncCentre (in samples) with the given share.
    static void addFraction(SyncFractions& fractions, double syncCentre, double share);

    // Samples from the sync centre, on either side, where the readings beside the sync are
    // checked: from within the sync's own smear out to where the levels are read from.
    static constexpr std::array<int, 8> kBesideOffsets = {4, 6, 8, 10, 12, 16, 20, 24};
    static constexpr int kBeside = 2 * static_cast<int>(kBesideOffsets.size());
    // Readings at -kBesideOffsets, then at +kBesideOffsets.
    using Beside = std::array<double, kBeside>;

    SyncCalibration(int32_t inputRate, int32_t lowPass);

    // The tones, in Hz, of the sync and of the picture beside it, that read `centre` at the
    // sync centre with the picture read as `before` and `after` beside it, for lines whose
    // syncs fell as `fractions` says.
    struct Tones {
        double sync, before, after;
    };
    Tones syncTone(double centre, double before, double after,
                   const SyncFractions& fractions) const;
    // How far, in Hz, the readings beside the sync stray from those of the known tones that
    // read alike (the sync tone found, the levels beside it read as `before` and `after`), once
    // each side's own slope is allowed for. A picture that runs level or evenly up to the sync
    // strays little; an edge near the sync, which the tones were never read with, strays far.
    double strayBeside(double syncHz, double before, double after, const Beside& readings,
                       const SyncFractions& fractions) const;

    struct Reading {
        double centre = 0, before = 0, after = 0;
        Beside beside{};
    };

  private:
    // The shares of lines whose syncs fell as `fractions` says, summing to 1.
    static std::array<double, kSyncFractions> sharesOf(const SyncFractions& fractions);

    static constexpr int kSyncs = 3;
    static constexpr int kLevels = 6;
    // [sync fraction][sync tone][level before][level after]
    Reading readings_[kSyncFractions][kSyncs][kLevels][kLevels];
};
