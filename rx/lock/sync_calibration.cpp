#include "rx/lock/sync_calibration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rx/lock/catmull_rom.h"
#include "rx/lock/stream_demodulator.h"
#include "rx/lock/sync_tracker.h"
#include "rx/lock/wide_band_power.h"
#include "signal/signal_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sync tones and picture levels read: wide enough for the largest mistuning either way.
constexpr double kFirstSyncHz = 1050;
constexpr double kSyncSpacingHz = 150;
constexpr double kFirstLevelHz = 1350;
constexpr double kLevelSpacingHz = 150;
// The line's picture after the sync holds one level up to this sample, the other after it:
// both stretches reach well beyond the filters' smear around the sync.
constexpr int kLevelChange = kLineSamples / 2;

struct LineTones {
    double sync, before, after;
};

double cubicAt(const std::vector<float>& samples, double position) {
    const int64_t whole = static_cast<int64_t>(std::floor(position));
    const double t = position - static_cast<double>(whole);
    return catmullRom<double>(samples[whole - 1], samples[whole], samples[whole + 1],
                              samples[whole + 2], t);
}

// Lines of the given tones as the transmitter sends them, at the 8-bit input of a receiver
// whose samples fall `fraction` of a sample before the sender's, so that the sync centre lies
// that fraction past a sample; demodulated through the low-pass and read as the locked
// receiver reads them, from where the sync tracker finds the sync: the mean of the lines'
// readings, which vary a little with the phase of the tone against the receiver's oscillator.
SyncCalibration::Reading readLines(int32_t inputRate, int32_t lowPass, const LineTones& tones,
                                   double fraction) {
    // The first line fills the filters; the last is read only up to its sync.
    constexpr int kRead = 6;
    constexpr int kLines = kRead + 2;
    std::vector<double> phase;
    double running = 0;
    for (int n = 0; n < kLines * kLineSamples; ++n) {
        const int inLine = n % kLineSamples;
        const double hz = inLine < kSyncSamples   ? tones.sync
                          : inLine < kLevelChange ? tones.after
                                                  : tones.before;
        running += 2 * kPi * hz / inputRate;
        phase.push_back(running);
    }
    const double lag = fraction > 0 ? 1 - fraction : 0;
    std::vector<uint8_t> samples;
    for (size_t n = 0; n + 1 < phase.size(); ++n) {
        const double at = phase[n] + lag * (phase[n + 1] - phase[n]);
        samples.push_back(static_cast<uint8_t>(std::lround(128 + 60 * std::sin(at))));
    }
    StreamDemodulator demodulator(inputRate);
    demodulator.setLowPass(lowPass);
    std::vector<float> frequencies;
    WideBandPower power;
    demodulator.process(samples.data(), samples.size(), frequencies, power);
    SyncCalibration::Reading reading;
    for (int line = 1; line <= kRead; ++line) {
        const double sent = line * kLineSamples + 1 - lag;
        const double centre = fitSync(frequencies.data(), 0, sent, lowPass).centre;
        const auto read = [&](int offset) { return cubicAt(frequencies, centre + offset); };
        reading.centre += read(0) / kRead;
        reading.before += pictureBesideSync(read, -1) / kRead;
        reading.after += pictureBesideSync(read, +1) / kRead;
        for (size_t c = 0; c < SyncCalibration::kBesideOffsets.size(); ++c) {
            const int offset = SyncCalibration::kBesideOffsets[c];
            reading.beside[c] += read(-offset) / kRead;
            reading.beside[c + SyncCalibration::kBesideOffsets.size()] += read(offset) / kRead;
        }
    }
    return reading;
}

// Position of value in a rising table of readings, in table steps (beyond the ends outside
// it, along the nearest pair).
template <typename Value>
double positionIn(double value, int count, const Value& at) {
    int i = 0;
    while (i + 2 < count && value > at(i + 1)) ++i;
    const double a = at(i), b = at(i + 1);
    return i + (b == a ? 0 : (value - a) / (b - a));
}

// The value between table entries at a fractional position, along the nearest pair.
template <typename Value>
double valueAt(double position, int count, const Value& at) {
    const int i = std::clamp(static_cast<int>(std::floor(position)), 0, count - 2);
    return at(i) + (position - i) * (at(i + 1) - at(i));
}

}  // namespace

SyncCalibration::SyncCalibration(int32_t inputRate, int32_t lowPass) {
    for (int f = 0; f < kSyncFractions; ++f) {
        for (int s = 0; s < kSyncs; ++s) {
            for (int b = 0; b < kLevels; ++b) {
                for (int a = 0; a < kLevels; ++a) {
                    const LineTones tones{kFirstSyncHz + s * kSyncSpacingHz,
                                          kFirstLevelHz + b * kLevelSpacingHz,
                                          kFirstLevelHz + a * kLevelSpacingHz};
                    readings_[f][s][b][a] = readLines(inputRate, lowPass, tones,
                                                      static_cast<double>(f) / kSyncFractions);
                }
            }
        }
    }
}

void SyncCalibration::addFraction(SyncFractions& weights, double syncCentre, double share) {
    const double position = (syncCentre - std::floor(syncCentre)) * kSyncFractions;
    const int below = std::min(static_cast<int>(position), kSyncFractions - 1);
    const double above = position - below;
    weights[below] += share * (1 - above);
    weights[(below + 1) % kSyncFractions] += share * above;
}

std::array<double, SyncCalibration::kSyncFractions> SyncCalibration::sharesOf(
    const SyncFractions& fractions) {
    double total = 0;
    for (double share : fractions) total += share;
    std::array<double, kSyncFractions> shares{};
    for (int f = 0; f < kSyncFractions; ++f) shares[f] = total > 0 ? fractions[f] / total : f == 0;
    return shares;
}

SyncCalibration::Tones SyncCalibration::syncTone(double centre, double before, double after,
                                                 const SyncFractions& fractions) const {
    const std::array<double, kSyncFractions> shares = sharesOf(fractions);
    double centres[kSyncs], levelsBefore[kSyncs], levelsAfter[kSyncs];
    for (int s = 0; s < kSyncs; ++s) {
        // The readings as the lines read them: mixed as their syncs fall between samples.
        const auto mixed = [&](int b, int a, double Reading::*field) {
            double sum = 0;
            for (int f = 0; f < kSyncFractions; ++f)
                sum += shares[f] * (readings_[f][s][b][a].*field);
            return sum;
        };
        // Each side's reading follows its own level, and is placed among the readings of
        // lines of one level: where the narrow filter leaves the highest levels badly read,
        // the search stops below them.
        const double b =
            positionIn(before, kLevels, [&](int i) { return mixed(i, i, &Reading::before); });
        const double a =
            positionIn(after, kLevels, [&](int j) { return mixed(j, j, &Reading::after); });
        centres[s] = valueAt(b, kLevels, [&](int i) {
            return valueAt(a, kLevels, [&](int j) { return mixed(i, j, &Reading::centre); });
        });
        levelsBefore[s] = kFirstLevelHz + b * kLevelSpacingHz;
        levelsAfter[s] = kFirstLevelHz + a * kLevelSpacingHz;
    }
    const double s = positionIn(centre, kSyncs, [&](int i) { return centres[i]; });
    return {kFirstSyncHz + s * kSyncSpacingHz,
            valueAt(s, kSyncs, [&](int i) { return levelsBefore[i]; }),
            valueAt(s, kSyncs, [&](int i) { return levelsAfter[i]; })};
}

double SyncCalibration::strayBeside(double syncHz, double before, double after,
                                    const Beside& readings, const SyncFractions& fractions) const {
    const std::array<double, kSyncFractions> shares = sharesOf(fractions);
    const double syncPosition = (syncHz - kFirstSyncHz) / kSyncSpacingHz;
    // The readings of the known tones, placed as syncTone places them, for each sync tone.
    Beside expected[kSyncs];
    for (int s = 0; s < kSyncs; ++s) {
        const auto mixed = [&](int b, int a, const auto& field) {
            double sum = 0;
            for (int f = 0; f < kSyncFractions; ++f)
                sum += shares[f] * field(readings_[f][s][b][a]);
            return sum;
        };
        const auto beforeOf = [](const Reading& r) { return r.before; };
        const auto afterOf = [](const Reading& r) { return r.after; };
        const double b = positionIn(before, kLevels, [&](int i) { return mixed(i, i, beforeOf); });
        const double a = positionIn(after, kLevels, [&](int j) { return mixed(j, j, afterOf); });
        for (int c = 0; c < kBeside; ++c) {
            const auto besideOf = [c](const Reading& r) { return r.beside[c]; };
            expected[s][c] = valueAt(b, kLevels, [&](int i) {
                return valueAt(a, kLevels, [&](int j) { return mixed(i, j, besideOf); });
            });
        }
    }
    // Each side's strays from the straight line that fits them best.
    constexpr int kSide = kBeside / 2;
    double largest = 0;
    for (int side = 0; side < 2; ++side) {
        double stray[kSide];
        double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
        for (int k = 0; k < kSide; ++k) {
            const int c = side * kSide + k;
            const double x = kBesideOffsets[k];
            stray[k] =
                readings[c] - valueAt(syncPosition, kSyncs, [&](int s) { return expected[s][c]; });
            sumX += x;
            sumY += stray[k];
            sumXX += x * x;
            sumXY += x * stray[k];
        }
        const double slope = (kSide * sumXY - sumX * sumY) / (kSide * sumXX - sumX * sumX);
        const double level = (sumY - slope * sumX) / kSide;
        for (int k = 0; k < kSide; ++k) {
            largest = std::max(largest, std::abs(stray[k] - level - slope * kBesideOffsets[k]));
        }
    }
    return largest;
}
