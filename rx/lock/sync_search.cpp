// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/sync_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Outliers of the discriminator (clicks at low signal-to-noise) are cut before folding.
constexpr float kLowestFrequency = 1000;
constexpr float kHighestFrequency = 2400;
// The fold is blurred by at most half a sample when the period is off by half a step over
// 60 lines.
constexpr double kPeriodStep = 0.016;
// Bins either side of a dip where its surroundings are read.
constexpr int kDipShoulder = 6;

using Fold = std::array<double, kLineSamples>;

// Mean clipped frequency per bin of the stretch folded at period; bin b holds the samples whose
// phase within the line lies in [b, b + 1) samples.
Fold fold(const float* frequencies, size_t count, double period) {
    Fold sums{};
    std::array<int, kLineSamples> counts{};
    const double step = kLineSamples / period;
    double phase = 0;
    for (size_t j = 0; j < count; ++j) {
        const int bin = std::min(static_cast<int>(phase), kLineSamples - 1);
        sums[bin] += std::clamp(frequencies[j], kLowestFrequency, kHighestFrequency);
        ++counts[bin];
        phase += step;
        if (phase >= kLineSamples) phase -= kLineSamples;
    }
    Fold smoothed{};
    for (int b = 0; b < kLineSamples; ++b) sums[b] = counts[b] ? sums[b] / counts[b] : 0;
    for (int b = 0; b < kLineSamples; ++b) {
        const int before = (b + kLineSamples - 1) % kLineSamples;
        const int after = (b + 1) % kLineSamples;
        smoothed[b] = (sums[before] + 2 * sums[b] + sums[after]) / 4;
    }
    return smoothed;
}

double at(const Fold& fold, int bin) {
    return fold[(bin % kLineSamples + kLineSamples) % kLineSamples];
}

struct Dip {
    int bin = 0;
    double depth = -1e30;
};

// The bin whose value lies deepest below the lower of its two shoulders: a dark column beside
// a bright one lies far below the bright shoulder, but only the sync lies below both.
Dip deepestDip(const Fold& fold) {
    Dip best;
    for (int b = 0; b < kLineSamples; ++b) {
        const double shoulder = std::min(at(fold, b - kDipShoulder), at(fold, b + kDipShoulder));
        const double depth = shoulder - fold[b];
        if (depth > best.depth) best = {b, depth};
    }
    return best;
}

// Offset of a parabola's vertex through three equally spaced values, within half a step.
double vertexOffset(double before, double centre, double after) {
    const double curvature = before - 2 * centre + after;
    if (curvature == 0) return 0;
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

double circularDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), kLineSamples);
    return std::min(d, kLineSamples - d);
}

}  // namespace

std::optional<SyncFound> searchLineSync(const float* frequencies, size_t count,
                                        const SyncSearchRange& range) {
    if (count < 8 * static_cast<size_t>(kLineSamples)) return std::nullopt;
    const double spread = kLineSamples * range.ppm * 1e-6;
    const int steps = static_cast<int>(std::ceil(spread / kPeriodStep));
    std::vector<double> depths;
    int bestStep = 0;
    Dip best;
    for (int s = -steps; s <= steps; ++s) {
        const Dip dip = deepestDip(fold(frequencies, count, kLineSamples + s * kPeriodStep));
        depths.push_back(dip.depth);
        if (dip.depth > best.depth) {
            best = dip;
            bestStep = s;
        }
    }
    if (best.depth < range.minimumDepth) return std::nullopt;
    const size_t index = static_cast<size_t>(bestStep + steps);
    double refinedStep = bestStep;
    if (index > 0 && index + 1 < depths.size()) {
        refinedStep -= vertexOffset(-depths[index - 1], -depths[index], -depths[index + 1]);
    }
    const double period = kLineSamples + refinedStep * kPeriodStep;

    const Fold whole = fold(frequencies, count, period);
    const Dip dip = deepestDip(whole);
    const double position =
        dip.bin + 0.5 +
        vertexOffset(at(whole, dip.bin - 1), at(whole, dip.bin), at(whole, dip.bin + 1));

    // Each part must show the dip where the whole does.
    const int parts = std::max(2, range.parts);
    for (int p = 0; p < parts; ++p) {
        const size_t begin = count * p / parts;
        const size_t end = count * (p + 1) / parts;
        const double start = std::fmod(begin * kLineSamples / period, kLineSamples);
        const Dip piece = deepestDip(fold(frequencies + begin, end - begin, period));
        if (circularDistance(piece.bin + start, dip.bin) > 2) return std::nullopt;
    }
    return SyncFound{period, position * period / kLineSamples, dip.depth};
}
