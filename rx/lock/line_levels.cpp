// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/line_levels.h"

#include <algorithm>
#include <cmath>

#include "rx/lock/sample_rounding.h"
#include "rx/lock/stream_demodulator.h"
#include "signal/operating_values.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHertzPerGrey = 2;
constexpr double kLargestMistuning = 150;
constexpr double kNeutralContrast = kInitialContrast;
constexpr double kNeutralBrightness = kInitialBrightness;
// Lines before the first reading is given, and that the noise is read over: a few frames'
// worth, so that the filter follows a path that changes.
constexpr int64_t kLinesBeforeReading = 8;
constexpr double kNoiseLines = 2.0 * kFrameLines;
// The tuning is read over as many lines as it takes to be within about this many hertz (one
// standard deviation), at least a frame's worth and at most about 40 frames'.
constexpr double kTuningSpreadHz = 2;
constexpr double kFewestTuningLines = kFrameLines;
constexpr double kMostTuningLines = 40.0 * kFrameLines;
constexpr int kLinesPerFit = 8;
// A line whose misfit is this many times the recent lines' median is taken for a click, a
// burst or the sender's phase restarting at a frame, and left out. For white noise, a
// misfit is this far out once in over ten thousand lines.
constexpr double kOutlierMedians = 35;
constexpr int64_t kLinesPerMedian = 8;
constexpr double kDcSmoothing = 1.0 / 16;
// The sender's syncs lie a constant period apart, while the one followed through the filter is
// pulled line by line by the picture beside it, and more or less as the sync's phase falls
// against the samples, which a mistuning turns slowly, over several frames. The stretches are
// placed from a slow flywheel through the centres fitted (a second-order loop, a least-squares
// line at first), which averages that pull over many frames; a gap of more than a few lines
// starts it afresh.
constexpr double kFlywheelGain = 1.0 / 512;
constexpr double kFlywheelPeriodGain = kFlywheelGain * kFlywheelGain / 4;
constexpr double kFlywheelGap = 8;
// The least-squares line's gains, which fall with the lines n, and from how many lines on both
// lie below the loop's.
constexpr double lineGain(double n) {
    return 2 * (2 * n - 1) / (n * (n + 1));
}
constexpr double linePeriodGain(double n) {
    return 6 / (n * (n + 1));
}
constexpr int64_t kFlywheelSettledLines = 2600;
static_assert(lineGain(kFlywheelSettledLines) < kFlywheelGain &&
              linePeriodGain(kFlywheelSettledLines) < kFlywheelPeriodGain);
// A lock that slides, soon after it was reached, from a sync first found beside the true one
// leaves the flywheel behind by more than this line after line, which the loop's noise and the
// picture's pull do not: what was read before was read beside the sync. Later, a sync that moves
// so is a path that changed (one ray of two fading), and what was read stays good.
constexpr double kFlywheelStray = 2;
constexpr int kStrayLines = 8;
constexpr int64_t kStrayWithinLines = 10 * kFrameLines;
// The sync followed through the widest filter lies later than sent by this many samples for
// every hertz the picture just before it lies above the picture just after it, as measured on
// the station's own signal at both rates: the fit leans towards the brighter flank.
constexpr double kPullPerHz = 0.0015;
constexpr int64_t kSidesLines = kFrameLines;

// Puts value in place of one equal to old in the ascending values, which stay in order.
template <size_t Count>
void replaceInOrder(std::array<double, Count>& values, double old, double value) {
    size_t i =
        static_cast<size_t>(std::lower_bound(values.begin(), values.end(), old) - values.begin());
    for (; i + 1 < Count && values[i + 1] < value; ++i) values[i] = values[i + 1];
    for (; i > 0 && values[i - 1] > value; --i) values[i] = values[i - 1];
    values[i] = value;
}

int64_t nearest(double position) {
    return sampleBelow(position + 0.5);
}

// The received signal between its samples is read by band-limited interpolation: a
// Kaiser-windowed sinc over kInterpolationTaps samples, tabulated at kPhases fractions of a
// sample and scaled to pass a constant unchanged.
constexpr int kInterpolationTaps = 16;
constexpr double kKaiserBeta = 4;
constexpr int kPhases = LineLevels::kInterpolationPhases;
// The sender's instants are sought at places an eighth of a sample apart, their fit followed over
// about kLinesPerSearch / kInstantGain lines.
constexpr int kPlacesPerSample = LineLevels::kPlacesPerSample;
constexpr int kPhasesPerPlace = kPhases / kPlacesPerSample;
constexpr double kInstantGain = 1.0 / 8;
constexpr int64_t kLinesPerSearch = 2;
// The ratio, in dB, from which the sync is read at the sender's instants.
constexpr double kInstantsAbove = 24;
constexpr double kInstantsHysteresis = 2;
using InterpolationTaps = std::array<std::array<float, kInterpolationTaps>, kPhases>;

const InterpolationTaps& interpolationTaps() {
    static const InterpolationTaps taps = [] {
        InterpolationTaps table{};
        constexpr int half = kInterpolationTaps / 2;
        for (int phase = 0; phase < kPhases; ++phase) {
            const double fraction = static_cast<double>(phase) / kPhases;
            std::array<double, kInterpolationTaps> weights{};
            double sum = 0;
            for (int t = 0; t < kInterpolationTaps; ++t) {
                const double x = fraction - (t - half + 1);
                const double r = x / half;
                const double window =
                    r * r < 1 ? std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(1 - r * r)) : 0.0;
                weights[t] = std::abs(x) < 1e-12 ? 1 : std::sin(kPi * x) / (kPi * x) * window;
                sum += weights[t];
            }
            for (int t = 0; t < kInterpolationTaps; ++t)
                table[phase][t] = static_cast<float>(weights[t] / sum);
        }
        return table;
    }();
    return taps;
}

// How much of a white noise's power a + d - 2 c b keeps when a, b and d are read this many
// kPhases-ths of a sample past the received samples: 2 + 4 c^2 on the samples themselves,
// less between them, where the interpolation takes out some of the highest frequencies.
double misfitNoiseGain(int phase, double c) {
    const std::array<float, kInterpolationTaps>& taps = interpolationTaps()[phase];
    double gain = 0;
    for (int m = -1; m <= kInterpolationTaps; ++m) {
        const auto tap = [&](int t) { return t >= 0 && t < kInterpolationTaps ? taps[t] : 0.0; };
        const double combined = tap(m - 1) + tap(m + 1) - 2 * c * tap(m);
        gain += combined * combined;
    }
    return gain;
}

int phaseOf(int64_t at) {
    return static_cast<int>(((at % kPhases) + kPhases) % kPhases);
}

// The received signal at kOutputs whole samples from `at` on (kPhases-ths of a sample past
// values[0]): out[q] at at + q kPhases. Each output is summed in the same order; the loop runs
// across the outputs, which the compiler vectorises.
constexpr int kOutputs = 8;
std::array<float, kOutputs> interpolatedRun(const InterpolationTaps& table, const float* values,
                                            int64_t at) {
    const int phase = phaseOf(at);
    const float* from = values + ((at - phase) / kPhases - kInterpolationTaps / 2 + 1);
    const std::array<float, kInterpolationTaps>& taps = table[phase];
    std::array<float, kOutputs> out{};
    for (int t = 0; t < kInterpolationTaps; ++t) {
        for (int q = 0; q < kOutputs; ++q) out[q] += taps[t] * from[t + q];
    }
    return out;
}

}  // namespace

void LineLevels::StepSums::add(double a, double b, double d, double keep) {
    outer = keep * outer + (a + d) * (a + d);
    cross = keep * cross + (a + d) * b;
    centre = keep * centre + b * b;
    apart = keep * apart + (d - a) * (d - a);
}

void LineLevels::Sums::add(double a, double b, double d, double keep) {
    StepSums::add(a, b, d, keep);
    energy = keep * energy + a * a + b * b + d * d;
    lines = keep * lines + 1;
}

double LineLevels::StepSums::misfit(double c) const {
    return (outer - 4 * c * cross + 4 * c * c * centre) / (2 + 4 * c * c);
}

double LineLevels::bestCosine(const StepSums& sums, double nominal) {
    // The misfit's derivative in c vanishes where 2 S_ab c^2 + (2 S_bb - S_aa) c - S_ab = 0;
    // of its two roots, whose product is -1/2, the one that fits.
    const double a = 2 * sums.cross;
    const double b = 2 * sums.centre - sums.outer;
    if (std::abs(a) < 1e-12 * (std::abs(b) + 1e-30)) return nominal;
    const double root = std::sqrt(b * b + 4 * a * sums.cross);
    const double first = (-b + root) / (2 * a);
    const double second = (-b - root) / (2 * a);
    const auto fits = [&](double c) { return std::abs(c) <= 1 ? sums.misfit(c) : INFINITY; };
    const double best = fits(first) <= fits(second) ? first : second;
    return std::abs(best) <= 1 ? best : nominal;
}

// Over lines of random phase, the sync's samples taken as u = (a + d) / sqrt 2, b and
// v = (d - a) / sqrt 2 have the covariance h [2 c^2, sqrt2 c; sqrt2 c, 1] + s I for (u, b) and
// 2 (1 - c^2) h + s for v, where h is half the tone's power, s the noise's and c the cosine of
// the phase step. The phase step alone (bestCosine) leaves out that a and d carry the tone's
// power as b does; fitted to all four moments, by Fisher scoring on the Gaussian likelihood from
// that step on, the reading's spread in heavy noise falls to about three fifths at the higher
// rate and nine tenths at the lower. On a clean signal the two agree. The fit takes the sync's
// phase to fall evenly over the lines; on a picture whose lines are all alike it repeats from
// frame to frame, and a mistuning near none leaves it so, which reads a little off.
double LineLevels::fittedCosine(const StepSums& sums, double lines, double start) {
    constexpr int kScoringSteps = 2;
    const double root2 = std::sqrt(2.0);
    const double s11 = sums.outer / (2 * lines), s12 = sums.cross / (root2 * lines);
    const double s22 = sums.centre / lines, s33 = sums.apart / (2 * lines);
    double c = start;
    double noise = sums.misfit(c) / lines;
    double half = s22 - noise;
    if (!(half > 0)) return start;
    for (int step = 0; step < kScoringSteps; ++step) {
        noise = std::max(noise, 1e-9 * half);
        // The (u, b) block B, its inverse, and its derivatives in c, h and s.
        const double b11 = 2 * half * c * c + noise, b12 = root2 * half * c, b22 = half + noise;
        const double det = b11 * b22 - b12 * b12;
        const double i11 = b22 / det, i12 = -b12 / det, i22 = b11 / det;
        const std::array<std::array<double, 3>, 3> derivative{
            {{4 * half * c, root2 * half, 0}, {2 * c * c, root2 * c, 1}, {1, 0, 1}}};
        const double v = 2 * (1 - c * c) * half + noise;
        const std::array<double, 3> vDerivative{-4 * c * half, 2 * (1 - c * c), 1};
        // K = B^-1 (S - B), and M_i = B^-1 D_i for each parameter, as 2x2 [m11 m12; m21 m22].
        const double r11 = s11 - b11, r12 = s12 - b12, r22 = s22 - b22;
        const double k11 = i11 * r11 + i12 * r12, k12 = i11 * r12 + i12 * r22;
        const double k21 = i12 * r11 + i22 * r12, k22 = i12 * r12 + i22 * r22;
        std::array<std::array<double, 4>, 3> m{};
        for (int p = 0; p < 3; ++p) {
            const double d11 = derivative[p][0], d12 = derivative[p][1], d22 = derivative[p][2];
            m[p] = {i11 * d11 + i12 * d12, i11 * d12 + i12 * d22, i12 * d11 + i22 * d12,
                    i12 * d12 + i22 * d22};
        }
        std::array<double, 3> score{};
        std::array<std::array<double, 3>, 3> fisher{};
        for (int p = 0; p < 3; ++p) {
            score[p] = 0.5 * (m[p][0] * k11 + m[p][1] * k21 + m[p][2] * k12 + m[p][3] * k22) +
                       0.5 * vDerivative[p] * (s33 - v) / (v * v);
            for (int q = 0; q < 3; ++q) {
                fisher[p][q] = 0.5 * (m[p][0] * m[q][0] + m[p][1] * m[q][2] + m[p][2] * m[q][1] +
                                      m[p][3] * m[q][3]) +
                               0.5 * vDerivative[p] * vDerivative[q] / (v * v);
            }
        }
        // The step F^-1 score, by Cramer's rule.
        const auto determinant = [](const std::array<std::array<double, 3>, 3>& f) {
            return f[0][0] * (f[1][1] * f[2][2] - f[1][2] * f[2][1]) -
                   f[0][1] * (f[1][0] * f[2][2] - f[1][2] * f[2][0]) +
                   f[0][2] * (f[1][0] * f[2][1] - f[1][1] * f[2][0]);
        };
        const double whole = determinant(fisher);
        std::array<double, 3> change{};
        for (int p = 0; p < 3; ++p) {
            std::array<std::array<double, 3>, 3> replaced = fisher;
            for (int q = 0; q < 3; ++q) replaced[q][p] = score[q];
            change[p] = determinant(replaced) / whole;
        }
        if (!std::isfinite(change[0]) || !std::isfinite(change[1]) || !std::isfinite(change[2]))
            return start;
        c = std::clamp(c + change[0], -1.0, 1.0);
        half = std::max(half + change[1], 1e-9);
        noise = noise + change[2];
    }
    return c;
}

LineLevels::LineLevels(int32_t inputRate)
    : inputRate_(inputRate),
      hertzPerRadian_(inputRate / (2 * kPi)),
      nominalCosine_(std::cos(2 * kPi * kSyncFrequency / inputRate)),
      samplesCosine_(nominalCosine_),
      cosine_(nominalCosine_) {
    for (int phase = 0; phase < kPhases; ++phase) {
        noiseScale_[phase] = std::sqrt((2 + 4 * nominalCosine_ * nominalCosine_) /
                                       misfitNoiseGain(phase, nominalCosine_));
    }
}

void LineLevels::reset() {
    flywheelLines_ = 0;
    strayLines_ = 0;
    sidesLines_ = 0;
    dcKnown_ = false;
    tuning_ = {};
    instantsTuning_ = {};
    instantsNoise_ = {};
    atInstantsInUse_ = false;
    placeMismatches_ = {};
    instantsOffset_ = 0;
    tuningLines_ = 0;
    noise_ = {};
    linesTaken_ = 0;
    cosine_ = nominalCosine_;
    samplesCosine_ = nominalCosine_;
}

void LineLevels::takeLine(const uint8_t* samples, int64_t first, double pulled, double period,
                          double sidesHz) {
    // The pull follows the picture beside the sync, which changes slowly: its mean over a frame
    // or so is taken out, the noise of each line's sides left behind.
    sidesLines_ = std::min(sidesLines_ + 1, kSidesLines);
    sidesHz_ += (sidesHz - sidesHz_) / static_cast<double>(sidesLines_);
    const double followed = pulled - kPullPerHz * sidesHz_;
    // The stretch is placed from the flywheel at every ratio: it averages the noise of the
    // centre followed and of the correction, which at the higher rate, where each sample holds
    // more of the noise, would otherwise put a line's stretch a sample off now and then.
    bool strayed = false;
    const double syncCentre = flywheelCentre(followed, period, strayed);
    if (strayed) {
        tuning_ = {};
        instantsTuning_ = {};
        placeMismatches_ = {};
        tuningLines_ = 0;
    }
    // The sender's samples from the one before the sync to its last span syncCentre - 2 to
    // syncCentre + 1; the three received ones nearest the middle of that stretch are read.
    const int64_t lineStart = nearest(syncCentre) - first - kSyncReach;
    int sum = 0;
    for (int64_t i = lineStart; i < lineStart + 2 * kSyncReach; ++i) sum += samples[i];
    const double lineMean = static_cast<double>(sum) / (2 * kSyncReach);
    dc_ = dcKnown_ ? dc_ + kDcSmoothing * (lineMean - dc_) : lineMean;
    dcKnown_ = true;
    // The sender's four samples at each place tried, and at the instants found so far, each
    // scaled so that the noise weighs the same wherever it falls between the received samples.
    const int64_t centre = std::llround(syncCentre * kPhases);
    const InterpolationTaps& table = interpolationTaps();
    const int64_t firstReading = centre - (2 * kPlacesPerSample + kPlaces / 2) * kPhasesPerPlace;
    // The received samples the readings take, from valuesFrom on.
    const int64_t valuesFrom = firstReading / kPhases - kInterpolationTaps;
    std::array<float, 2 * kInterpolationTaps + kOutputs + 8> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = samples[valuesFrom - first + static_cast<int64_t>(i)];
    const auto run = [&](int64_t at) {
        return interpolatedRun(table, values.data(), at - valuesFrom * kPhases);
    };
    // The flywheel wanders slowly: the places are read every few lines.
    const bool searching = linesTaken_ % kLinesPerSearch == 0;
    PlaceReadings readings{};
    for (int place = 0; searching && place < kPlacesPerSample; ++place) {
        const int64_t at = firstReading + place * kPhasesPerPlace;
        const double scale = noiseScale_[phaseOf(at)];
        const std::array<float, kOutputs> outputs = run(at);
        for (size_t r = place, q = 0; r < readings.size(); r += kPlacesPerSample, ++q)
            readings[r] = scale * (outputs[q] - dc_);
    }
    const int64_t instants = centre + instantsOffset_ - 2 * kPhases;
    const std::array<float, kOutputs> atInstants = run(instants);
    std::array<double, 4> four;
    for (int k = 0; k < 4; ++k) four[k] = noiseScale_[phaseOf(instants)] * (atInstants[k] - dc_);
    // The three received samples nearest the middle of the stretch.
    const int64_t at = sampleBelow(syncCentre) - first;
    const double a = samples[at - 1] - dc_;
    const double b = samples[at] - dc_;
    const double d = samples[at + 1] - dc_;
    const double c = cosine_;
    const double e = a + d - 2 * c * b;
    const double misfit = e * e / (2 + 4 * c * c);
    // The median moves slowly: it is found again only every few lines.
    if (linesTaken_ % kLinesPerMedian == 0) {
        outlierAbove_ = kOutlierMedians * orderedMisfits_[kRecentLines / 2] + 1e-9;
    }
    const bool outlier = linesTaken_ >= kRecentLines && misfit > outlierAbove_;
    double& oldest = recentMisfits_[linesTaken_ % kRecentLines];
    replaceInOrder(orderedMisfits_, oldest, misfit);
    oldest = misfit;
    ++linesTaken_;
    if (outlier) return;
    if (searching) followInstants(readings);

    const auto keep = [](double linesKept, double lines) {
        return linesKept + 1 < lines ? 1.0 : 1 - 1 / lines;
    };
    noise_.add(a, b, d, keep(noise_.lines, kNoiseLines));
    instantsNoise_.add(four[1], four[2], four[3], keep(instantsNoise_.lines, kNoiseLines));
    // As many lines as the noise calls for: each line reads the sync frequency with a spread
    // of noise / (4 P sin^2 w) in the phase step squared.
    double tuningLines = kFewestTuningLines;
    const NoiseReading lineNoise = readNoise(c);
    if (noise_.lines >= kLinesBeforeReading) {
        const double noise = lineNoise.noise;
        const double power = std::max(lineNoise.meanPower - noise, 1e-9);
        const double spread =
            noise / (4 * power * std::max(1 - c * c, 1e-3)) * hertzPerRadian_ * hertzPerRadian_;
        tuningLines = std::clamp(spread / (kTuningSpreadHz * kTuningSpreadHz), kFewestTuningLines,
                                 kMostTuningLines);
    }
    const double tuningKeep = keep(tuningLines_, tuningLines);
    tuningLines_ = tuningKeep * tuningLines_ + 1;
    tuning_.add(a, b, d, tuningKeep);
    instantsTuning_.add(four[1], four[2], four[3], tuningKeep);
    instantsTuning_.add(four[0], four[1], four[2], 1);
    update();
}

double LineLevels::flywheelCentre(double followed, double period, bool& strayed) {
    // Mostly the next line, which needs no division to tell.
    const double apart = followed - flywheel_;
    const double lines = apart >= 0.51 * flywheelPeriod_ && apart <= 1.49 * flywheelPeriod_
                             ? 1
                             : std::round(apart / flywheelPeriod_);
    if (flywheelLines_ == 0 || lines < 1 || lines > kFlywheelGap) {
        flywheel_ = followed;
        flywheelPeriod_ = period;
        flywheelLines_ = 1;
        return flywheel_;
    }
    const double expected = flywheel_ + lines * flywheelPeriod_;
    strayLines_ = std::abs(followed - expected) > kFlywheelStray ? strayLines_ + 1 : 0;
    if (strayLines_ >= kStrayLines) {
        strayed = linesTaken_ < kStrayWithinLines;
        strayLines_ = 0;
        flywheelLines_ = 0;
        return flywheelCentre(followed, period, strayed);
    }
    ++flywheelLines_;
    double gain = kFlywheelGain, periodGain = kFlywheelPeriodGain;
    if (flywheelLines_ < kFlywheelSettledLines) {
        const double n = static_cast<double>(flywheelLines_);
        gain = std::max(kFlywheelGain, lineGain(n));
        periodGain = std::max(kFlywheelPeriodGain, linePeriodGain(n));
    }
    const double error = followed - expected;
    flywheel_ = expected + gain * error;
    // Lines are whole numbers, mostly 1.
    flywheelPeriod_ += lines == 1 ? periodGain * error : periodGain * error / lines;
    return flywheel_;
}

LineLevels::NoiseReading LineLevels::readNoise(double c) const {
    return {noise_.misfit(c) / noise_.lines, noise_.energy / (3 * noise_.lines)};
}

void LineLevels::followInstants(const PlaceReadings& readings) {
    // Four samples on one sinusoid satisfy (x0 + x2) x2 = (x1 + x3) x1 whatever its frequency,
    // level or phase; the mismatch, over the line's power squared, is followed at every place.
    const auto four = [&](int place, int k) {
        return readings[static_cast<size_t>(place + kPlacesPerSample * k)];
    };
    double energy = 1e-9;
    for (int k = 0; k < 4; ++k) energy += four(kPlaces / 2, k) * four(kPlaces / 2, k);
    for (int place = 0; place < kPlaces; ++place) {
        const double mismatch = (four(place, 0) + four(place, 2)) * four(place, 2) -
                                (four(place, 1) + four(place, 3)) * four(place, 1);
        placeMismatches_[place] +=
            kInstantGain * (mismatch * mismatch / (energy * energy) - placeMismatches_[place]);
    }
    const int best =
        static_cast<int>(std::min_element(placeMismatches_.begin(), placeMismatches_.end()) -
                         placeMismatches_.begin());
    instantsOffset_ = (best - kPlaces / 2) * kPhasesPerPlace;
    if (best == 0 || best == kPlaces - 1) return;
    // Between places the mismatch is near a parabola, whose lowest point is taken.
    const double before = placeMismatches_[best - 1], at = placeMismatches_[best],
                 after = placeMismatches_[best + 1];
    const double curvature = before - 2 * at + after;
    const double shift = curvature > 0 ? 0.5 * (before - after) / curvature : 0;
    instantsOffset_ += static_cast<int>(std::lround(shift * kPhasesPerPlace));
}

void LineLevels::update() {
    if (tuningLines_ < kLinesBeforeReading) return;
    struct Reading {
        double offset, cosine, snrDb;
    };
    const auto read = [&](double best, const Sums& noiseSums) {
        const double unclamped = std::acos(best) * inputRate_ / (2 * kPi) - kSyncFrequency;
        const double offset = std::clamp(unclamped, -kLargestMistuning, kLargestMistuning);
        const double cosine =
            offset == unclamped ? best : std::cos(2 * kPi * (kSyncFrequency + offset) / inputRate_);
        // White noise of power N per sample spreads over half the sample rate: a 3 kHz band
        // holds 6000 / rate of it.
        const double noise = std::max(noiseSums.misfit(cosine) / noiseSums.lines, 1e-12);
        const double power = noiseSums.energy / (3 * noiseSums.lines) - noise;
        const double ratio = power / (noise * 6000.0 / inputRate_);
        return Reading{offset, cosine,
                       std::clamp(10 * std::log10(std::max(ratio, 1e-6)), -20.0, 60.0)};
    };
    // Over the many lines the tuning is read from, a line moves the fit little: past the first
    // half frame it is made again only every few lines.
    if (++linesSinceFit_ >= kLinesPerFit || tuningLines_ < kFewestTuningLines / 2) {
        linesSinceFit_ = 0;
        samplesCosine_ = fittedCosine(tuning_, tuningLines_, bestCosine(tuning_, nominalCosine_));
    }
    // At the sender's instants the sync reads true through a resampler, but where the noise is
    // more than faint, it draws the instants found towards where it weighs least; without a
    // resampler between the two, the received samples read true anyway. The ratio is read from
    // the received samples either way. Where the instants are used the noise is faint, and the
    // phase step alone reads as the full fit would.
    const Reading atSamples = read(samplesCosine_, noise_);
    const Reading atInstants = read(bestCosine(instantsTuning_, nominalCosine_), instantsNoise_);
    atInstantsInUse_ = atInstants.snrDb >
                       (atInstantsInUse_ ? kInstantsAbove - kInstantsHysteresis : kInstantsAbove);
    const Reading& chosen = atInstantsInUse_ ? atInstants : atSamples;
    tuningOffset_ = chosen.offset;
    cosine_ = chosen.cosine;
    snrDb_ = atSamples.snrDb;
}

// Where each filter gives the truest picture, measured on the station's own signal over
// pictures of every kind: the narrow one in heavy noise, the wide one only when the noise is
// low, and the full band above that, mixed in more and more as the noise falls: on a finely
// detailed picture it is the better from about 20 dB, on smooth shading from about 33 dB. At
// the higher rate each sample holds more of the noise, so the changes come at higher ratios.
LineLevels::FilterRatios LineLevels::filterRatios() const {
    if (inputRate_ > 9000) return {16, 29, 29, 41};
    return {15, 26, 26, 38};
}

float LineLevels::fullBandShare(double snrDb) const {
    const FilterRatios ratios = filterRatios();
    return static_cast<float>(
        std::clamp((snrDb - ratios.fullFrom) / (ratios.fullOnly - ratios.fullFrom), 0.0, 1.0));
}

int32_t LineLevels::lowPassFor(int32_t current, double snr) const {
    // A decibel of hysteresis keeps the choice from flickering at a boundary.
    const FilterRatios ratios = filterRatios();
    const double narrowBelow = ratios.narrowBelow;
    const double wideAbove = ratios.wideAbove;
    if (snr > ratios.fullFrom && (current == 0 || current == kWidestLowPass)) return kFullBand;
    switch (current) {
        case kFullBand:
            return snr < ratios.fullFrom - 1 ? kWidestLowPass : kFullBand;
        case 0:
            return snr > wideAbove ? 1500 : snr < narrowBelow ? 800 : 1200;
        case 1500:
            return snr < wideAbove - 1 ? 1200 : 1500;
        case 800:
            return snr > narrowBelow + 1 ? 1200 : 800;
        default:
            return snr > wideAbove + 1 ? 1500 : snr < narrowBelow - 1 ? 800 : 1200;
    }
}

LevelMap LineLevels::greyMap(const LevelTrims& trims, double tuningOffset) {
    const double gain = trims.contrast / kNeutralContrast;
    // grey = ((f - black) / 2 - 127.5) * gain + 127.5 + brightness trim
    const double black = kBlackFrequency + tuningOffset;
    return {static_cast<float>(gain / kHertzPerGrey),
            static_cast<float>(-black / kHertzPerGrey * gain - 127.5 * gain + 127.5 +
                               (trims.brightness - kNeutralBrightness))};
}
