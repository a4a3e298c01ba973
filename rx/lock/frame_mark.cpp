// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/frame_mark.h"

#include <algorithm>
#include <cmath>

namespace {

// The spike lies between the last sample of the line before and the first of the sync. What
// the sync samples read otherwise follows from the picture beside them, which the filters
// smear into them: they are predicted from the readings a little farther out, by a least
// squares fit over the lines heard, refitted every frame, and what departs from the
// prediction counts.
constexpr int kTargets[] = {-2, -1, 0};
constexpr int kPredictors[] = {-4, -3, 3, 4};
constexpr double kFitForgetting = 0.98;
constexpr double kRidge = 1e-3;
constexpr double kRecentSmoothing = 1.0 / 8;
constexpr double kOverRecent = 2.0;
constexpr double kLargestDeparture = 1500;
constexpr double kTwoPi = 6.283185307179586;
// Each frame's scores count a little less than the newer one's.
constexpr double kFading = 0.75;
// How far the frame's first line must stand above the typical line, against the next best, in
// size at two judgements in a row; by less where it also leads in the steadiness of its turn,
// and at one judgement where it leads so and by far in size.
constexpr double kSizeOverNext = 4.0;
constexpr double kSizeOverNextIfSteady = 2.5;
constexpr double kSizeOverNextAtOnce = 8.0;
constexpr double kTurnOverNext = 1.5;
constexpr int64_t kLinesBeforeJudging = kFrameLines;

struct Standing {
    int best;
    // How far the best stands above the typical line, against the next best.
    double overNext;
};

Standing standing(const std::array<double, kFrameLines>& scores) {
    std::array<double, kFrameLines> sorted = scores;
    std::nth_element(sorted.begin(), sorted.begin() + kFrameLines / 2, sorted.end());
    const double typical = sorted[kFrameLines / 2];
    const auto best = std::max_element(scores.begin(), scores.end());
    double next = typical;
    for (auto it = scores.begin(); it != scores.end(); ++it) {
        if (it != best) next = std::max(next, *it);
    }
    const double above = *best - typical;
    const double overNext = next > typical ? above / (next - typical) : (above > 0 ? INFINITY : 0);
    return {static_cast<int>(best - scores.begin()), overNext};
}

}  // namespace

void FrameMark::takeLine(int lineInFrame, const float* syncFrequencies) {
    // A frame whose last line went unheard is judged at the first line heard after it.
    if (lastLine_ >= 0 && lastLine_ < kFrameLines - 1 && lineInFrame <= lastLine_) closeFrame();
    lastLine_ = lineInFrame;
    std::array<double, kTerms> x{};
    x[0] = 1;
    for (int i = 0; i < kTerms - 1; ++i) x[i + 1] = syncFrequencies[kPredictors[i]];
    if (fitted_) {
        double departure = 0, size = 0;
        for (int t = 0; t < kTargetCount; ++t) {
            double predicted = 0;
            for (int i = 0; i < kTerms; ++i) predicted += weights_[t][i] * x[i];
            const double away = syncFrequencies[kTargets[t]] - predicted;
            departure += away;
            size += std::min(std::abs(away), kLargestDeparture);
        }
        const auto line = static_cast<size_t>(lineInFrame);
        // What stands out against the lines just before counts: in a fade, every line departs.
        const double excess = size - kOverRecent * recent_;
        recent_ += kRecentSmoothing * (size - recent_);
        if (excess > 0) sizes_[line] += excess;
        // The departures summed are the phase the line turns at the sync, beyond what the
        // picture would turn it by.
        turns_[line] += std::polar(1.0, departure * kTwoPi / rate_);
    }
    // The fit learns from every line; the one line a frame that carries the mark hardly moves
    // it. The normal matrix is symmetric: its lower half is the upper half's copy.
    for (int i = 0; i < kTerms; ++i) {
        for (int j = i; j < kTerms; ++j) {
            normal_[i][j] = kFitForgetting * normal_[i][j] + x[i] * x[j];
            normal_[j][i] = normal_[i][j];
        }
        for (int t = 0; t < kTargetCount; ++t) {
            moments_[t][i] = kFitForgetting * moments_[t][i] + x[i] * syncFrequencies[kTargets[t]];
        }
    }
    ++lines_;
    if (lineInFrame == kFrameLines - 1) closeFrame();
}

void FrameMark::closeFrame() {
    judge();
    refit();
}

void FrameMark::refit() {
    if (lines_ < kFrameLines / 2) return;
    // Gaussian elimination on the normal equations, a little ridge keeping them solvable: the
    // same matrix for every target, so their moments are carried along together.
    constexpr int kColumns = kTerms + kTargetCount;
    double a[kTerms][kColumns];
    for (int i = 0; i < kTerms; ++i) {
        for (int j = 0; j < kTerms; ++j) a[i][j] = normal_[i][j];
        a[i][i] += kRidge * (normal_[i][i] + 1);
        for (int t = 0; t < kTargetCount; ++t) a[i][kTerms + t] = moments_[t][i];
    }
    for (int c = 0; c < kTerms; ++c) {
        int pivot = c;
        for (int r = c + 1; r < kTerms; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        }
        if (a[pivot][c] == 0) return;
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < kTerms; ++r) {
            if (r == c) continue;
            const double factor = a[r][c] / a[c][c];
            for (int k = c; k < kColumns; ++k) a[r][k] -= factor * a[c][k];
        }
    }
    for (int t = 0; t < kTargetCount; ++t) {
        for (int i = 0; i < kTerms; ++i) weights_[t][i] = a[i][kTerms + t] / a[i][i];
    }
    fitted_ = true;
}

void FrameMark::judge() {
    if (lines_ >= kLinesBeforeJudging) {
        // A line's turn is steady where the same step comes every frame; the mean turn of all
        // lines, which the picture and the noise give, is taken away.
        const Standing bySize = standing(sizes_);
        // The turns are read only where the size alone does not decide.
        const auto steady = [&] {
            std::complex<double> meanTurn = 0;
            for (const auto& turn : turns_) meanTurn += turn;
            meanTurn /= kFrameLines;
            std::array<double, kFrameLines> steadiness;
            for (size_t n = 0; n < turns_.size(); ++n)
                steadiness[n] = std::abs(turns_[n] - meanTurn);
            const Standing byTurn = standing(steadiness);
            return bySize.best == byTurn.best && byTurn.overNext > kTurnOverNext;
        };
        if (bySize.overNext > kSizeOverNext ||
            (bySize.overNext > kSizeOverNextIfSteady && steady())) {
            if (bySize.best == candidate_ || (bySize.overNext > kSizeOverNextAtOnce && steady())) {
                frameStart_ = bySize.best;
            }
            candidate_ = bySize.best;
        } else {
            candidate_ = -1;
        }
    }
    for (double& size : sizes_) size *= kFading;
    for (auto& turn : turns_) turn *= kFading;
}

void FrameMark::renumber(int lines) {
    const int shift = ((lines % kFrameLines) + kFrameLines) % kFrameLines;
    std::rotate(sizes_.begin(), sizes_.end() - shift, sizes_.end());
    std::rotate(turns_.begin(), turns_.end() - shift, turns_.end());
    if (frameStart_) frameStart_ = (*frameStart_ + shift) % kFrameLines;
    if (candidate_ >= 0) candidate_ = (candidate_ + shift) % kFrameLines;
    if (lastLine_ >= 0) lastLine_ = (lastLine_ + shift) % kFrameLines;
}

void FrameMark::reset() {
    sizes_.fill(0);
    turns_.fill(0);
    normal_ = {};
    moments_ = {};
    fitted_ = false;
    lines_ = 0;
    recent_ = 0;
    candidate_ = -1;
    lastLine_ = -1;
    frameStart_.reset();
}
