// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/sync_tracker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "rx/lock/sample_rounding.h"

namespace {

// The dip template: a bell of the sync tone's width after the filters, less its mean over the
// samples it reaches, so that the picture's level around it does not count.
constexpr int kTemplateHalf = 9;
// Lags searched either side of the expected centre.
constexpr int kSearch = 4;
constexpr double kLargestStep = 2.0;
constexpr int64_t kQuickLines = 120;
constexpr double kQuickGain = 0.2;
constexpr double kSettledGain = 0.08;
constexpr double kDepthSmoothing = 1.0 / 12;
constexpr double kScatterSmoothing = 1.0 / 32;
constexpr double kOutlier = 4;
constexpr double kOutlierFloor = 0.3;
constexpr int64_t kLinesBeforeJudging = 24;
constexpr double kLostBelowPeak = 0.3;
constexpr double kLostBelowHz = 15;
constexpr double kSeenOfPeak = 0.4;
// A sync's clarity stays near 0.9 at 20 dB and about 0.8 at 10 dB; noise's averages about 0.4
// however loud it is. Noise also puts its best fit anywhere within the samples searched, where a
// sync, even one the loop has not caught up with, lies where the line before put it: half of a
// line's clarity counts only as far as its fit agrees with the one before, within kInLine. The
// sync has gone when the mean of that over the last lines falls below kLostClarity of the best
// this signal gave, and is back above kClearClarity of it.
constexpr double kInLine = 1.5;
constexpr double kClaritySmoothing = 1.0 / 8;
constexpr double kAgreementShare = 0.5;
constexpr double kLostClarity = 0.45;
constexpr double kClearClarity = 0.55;

struct DipTemplate {
    double weights[2 * kTemplateHalf + 1];
    double energy = 0;
    // The weights outside [first, end) are 0.
    int first, end;

    DipTemplate(double width, int reach)
        : first(kTemplateHalf - reach), end(kTemplateHalf + reach + 1) {
        double mean = 0;
        for (int k = -reach; k <= reach; ++k) {
            weights[k + kTemplateHalf] = -std::exp(-0.5 * k * k / (width * width));
            mean += weights[k + kTemplateHalf];
        }
        mean /= 2 * reach + 1;
        for (int k = -kTemplateHalf; k <= kTemplateHalf; ++k) {
            double& w = weights[k + kTemplateHalf];
            w = std::abs(k) <= reach ? w - mean : 0;
            energy += w * w;
        }
    }
};

// The dip widens as the low-pass narrows.
// Through the widest filter the dip ends within six samples of its centre: reaching no
// farther, the fit is not pulled by the edge of a bright picture beyond the dip's flanks.
const DipTemplate kNarrowDip(2.0, 6), kMiddleDip(2.8, kTemplateHalf), kWideDip(4.0, kTemplateHalf);

const DipTemplate& dipFor(int32_t lowPass) {
    return lowPass == 800 ? kWideDip : lowPass == 1500 ? kNarrowDip : kMiddleDip;
}

}  // namespace

void SyncTracker::start(double syncCentre, double period) {
    expected_ = syncCentre;
    period_ = period;
    lines_ = 0;
    errorScale_ = 1;
    depth_ = 0;
    peakDepth_ = 0;
    clarity_ = 1;
    peakClarity_ = 0;
    clear_ = true;
    lastOffset_ = 0;
    scoresTaken_ = 0;
}

SyncFit fitSync(const float* frequencies, int64_t first, double expected, int32_t lowPass) {
    const DipTemplate& dip = dipFor(lowPass);
    const int64_t nearest = nearestSample(expected) - first;
    // Discriminator clicks at low signal-to-noise are cut before they can pull the fit, four
    // at a time (a maximum and a minimum keep a value where it compares false, as the
    // comparisons would). The lags go two at a time, so the window holds one more for a tenth,
    // which is not read: the window reaches kReach after the expected centre.
    using Floats = float __attribute__((vector_size(4 * sizeof(float))));
    using UnalignedFloats =
        float __attribute__((vector_size(4 * sizeof(float)), aligned(4), may_alias));
    using Doubles = double __attribute__((vector_size(2 * sizeof(double))));
    using UnalignedDoubles =
        double __attribute__((vector_size(2 * sizeof(double)), aligned(8), may_alias));
    constexpr int kLags = 2 * kSearch + 1;
    constexpr int kLagPairs = (kLags + 1) / 2;
    constexpr int kWindow = 2 * kLagPairs + 2 * kTemplateHalf;
    static_assert(kWindow % 4 == 0 && kWindow - 1 - kSearch - kTemplateHalf <= SyncTracker::kReach);
    double window[kWindow];
    const float* from = frequencies + nearest - kSearch - kTemplateHalf;
    const Floats low = {1000, 1000, 1000, 1000}, high = {2400, 2400, 2400, 2400};
    for (int k = 0; k < kWindow; k += 4) {
        const Floats value = __builtin_ia32_minps(
            high, __builtin_ia32_maxps(low, *reinterpret_cast<const UnalignedFloats*>(from + k)));
        *reinterpret_cast<UnalignedDoubles*>(window + k) =
            __builtin_convertvector(__builtin_shufflevector(value, value, 0, 1), Doubles);
        *reinterpret_cast<UnalignedDoubles*>(window + k + 2) =
            __builtin_convertvector(__builtin_shufflevector(value, value, 2, 3), Doubles);
    }
    // Every lag's fit at once, each summed in the template's order (the weights left out are
    // 0, and the window positive, so they would add nothing).
    Doubles pairs[kLagPairs] = {};
    for (int k = dip.first; k < dip.end; ++k) {
        const double weight = dip.weights[k];
        for (int pair = 0; pair < kLagPairs; ++pair)
            pairs[pair] +=
                weight * *reinterpret_cast<const UnalignedDoubles*>(window + 2 * pair + k);
    }
    double sums[2 * kLagPairs];
    for (int pair = 0; pair < kLagPairs; ++pair) {
        sums[2 * pair] = pairs[pair][0];
        sums[2 * pair + 1] = pairs[pair][1];
    }
    // The fits are the sums over the template's energy, which is positive: the largest sum is
    // the best fit, and only the fits the vertex and the depth read are formed.
    int best = 0;
    for (int lag = 1; lag < kLags; ++lag) {
        if (sums[lag] > sums[best]) best = lag;
    }
    const auto fit = [&](int lag) { return sums[lag] / dip.energy; };
    const double centre = fit(best);
    double vertex = 0;
    if (best > 0 && best < 2 * kSearch) {
        const double before = fit(best - 1);
        const double after = fit(best + 1);
        const double curvature = before - 2 * centre + after;
        if (curvature < 0) vertex = std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
    }
    return {static_cast<double>(nearest + first) + (best - kSearch) + vertex, centre};
}

double syncClarity(const float* frequencies, int64_t first, double centre, int32_t lowPass) {
    const DipTemplate& dip = dipFor(lowPass);
    const float* at = frequencies + (nearestSample(centre) - first);
    const int reach = kTemplateHalf - dip.first;
    double mean = 0;
    double window[2 * kTemplateHalf + 1];
    for (int k = -reach; k <= reach; ++k) {
        window[k + reach] = std::clamp(at[k], 1000.0f, 2400.0f);
        mean += window[k + reach];
    }
    mean /= 2 * reach + 1;
    double projection = 0, spread = 0;
    for (int k = -reach; k <= reach; ++k) {
        const double x = window[k + reach] - mean;
        projection += dip.weights[k + kTemplateHalf] * x;
        spread += x * x;
    }
    if (spread <= 0 || projection <= 0) return 0;
    return projection * projection / (dip.energy * spread);
}

SyncFit SyncTracker::fitAgain(const float* frequencies, int64_t first, double expected,
                              int32_t lowPass) const {
    // fitSync reads only the samples around the one `expected` rounds to.
    if (fitted_ && lowPass == lastFitLowPass_ && nearestSample(expected) == lastFitAround_)
        return lastFit_;
    return fitSync(frequencies, first, expected, lowPass);
}

double SyncTracker::advance(const float* frequencies, int64_t first, int32_t lowPass) {
    const SyncFit found = fitSync(frequencies, first, expected_, lowPass);
    lastFit_ = found;
    lastFitAround_ = nearestSample(expected_);
    lastFitLowPass_ = lowPass;
    fitted_ = true;
    const double measured = found.centre;
    double error = std::clamp(measured - expected_, -kLargestStep, kLargestStep);
    const double clarity = syncClarity(frequencies, first, measured, lowPass);
    const double offset = measured - expected_;
    const double agreement = std::max(0.0, 1 - std::abs(offset - lastOffset_) / kInLine);
    lastOffset_ = offset;
    const double score = (kAgreementShare * agreement + 1 - kAgreementShare) * clarity;
    recentScores_[scoresTaken_++ % kRecentScores] = score;
    clarity_ += kClaritySmoothing * (score - clarity_);
    if (lines_ >= kLinesBeforeJudging) peakClarity_ = std::max(peakClarity_, clarity_);
    if (clarity_ < kLostClarity * peakClarity_) clear_ = false;
    if (clarity_ > kClearClarity * peakClarity_) clear_ = true;
    // A line whose sync hardly shows (a fade, a drop-out) tells nothing of the timing: the loop
    // runs on as a flywheel through it, and once lost, until the sync comes back where the
    // loop expects it.
    seen_ = lines_ < kLinesBeforeJudging || (found.depth >= kSeenOfPeak * peakDepth_ && !lost());
    // A measurement far outside the usual scatter (the click of a sender restarting its
    // phase at a frame, a burst of noise) leaves the loop coasting for that line.
    const double scatter = errorScale_;
    if (seen_) {
        errorScale_ += kScatterSmoothing * (std::min(std::abs(error), 3 * scatter) - errorScale_);
    }
    if (!seen_ ||
        (lines_ >= kLinesBeforeJudging && std::abs(error) > kOutlier * scatter + kOutlierFloor)) {
        error = 0;
    }

    const double gain = lines_ < kQuickLines ? kQuickGain : kSettledGain;
    const double settled = expected_ + gain * error;
    period_ += gain * gain / 4 * error;
    expected_ = settled + period_;

    depth_ += kDepthSmoothing * (found.depth - depth_);
    ++lines_;
    if (lines_ >= kLinesBeforeJudging) peakDepth_ = std::max(peakDepth_, depth_);
    return settled;
}

int SyncTracker::linesFaded() const {
    // The longest run of the last lines whose mean score lies where the sync counts as lost,
    // beginning with a line that lies there itself, so that the run takes in no line of the
    // sync before it went.
    const double below = kLostClarity * peakClarity_;
    const int64_t reach = std::min<int64_t>(scoresTaken_, kRecentScores);
    double sum = 0;
    int faded = 0;
    for (int64_t k = 1; k <= reach; ++k) {
        const double score = recentScores_[(scoresTaken_ - k) % kRecentScores];
        sum += score;
        if (score < below && sum < below * static_cast<double>(k)) faded = static_cast<int>(k);
    }
    return faded;
}

bool SyncTracker::lost() const {
    if (lines_ < kLinesBeforeJudging) return false;
    return !clear_ || depth_ < std::max(kLostBelowHz, kLostBelowPeak * peakDepth_);
}
