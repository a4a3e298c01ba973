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
// Each frame's scores count a little less than the newer one's.
constexpr double kFading = 0.75;
// How far the frame's first line must stand above the typical line, against the next best.
constexpr double kOverNext = 4.0;
constexpr int64_t kLinesBeforeJudging = kFrameLines;

}  // namespace

void FrameMark::takeLine(int lineInFrame, const float* syncFrequencies) {
    std::array<double, kTerms> x{};
    x[0] = 1;
    for (int i = 0; i < kTerms - 1; ++i) x[i + 1] = syncFrequencies[kPredictors[i]];
    if (fitted_) {
        double departure = 0;
        for (int t = 0; t < kTargetCount; ++t) {
            double predicted = 0;
            for (int i = 0; i < kTerms; ++i) predicted += weights_[t][i] * x[i];
            departure +=
                std::min(std::abs(syncFrequencies[kTargets[t]] - predicted), kLargestDeparture);
        }
        // What stands out against the lines just before counts: in a fade, every line departs.
        const double excess = departure - kOverRecent * recent_;
        recent_ += kRecentSmoothing * (departure - recent_);
        if (excess > 0) scores_[static_cast<size_t>(lineInFrame)] += excess;
    }
    // The fit learns from every line; the one line a frame that carries the mark hardly moves
    // it.
    for (int i = 0; i < kTerms; ++i) {
        for (int j = 0; j < kTerms; ++j)
            normal_[i][j] = kFitForgetting * normal_[i][j] + x[i] * x[j];
        for (int t = 0; t < kTargetCount; ++t) {
            moments_[t][i] = kFitForgetting * moments_[t][i] + x[i] * syncFrequencies[kTargets[t]];
        }
    }
    ++lines_;
    if (lineInFrame == kFrameLines - 1) {
        judge();
        refit();
    }
}

void FrameMark::refit() {
    if (lines_ < kFrameLines / 2) return;
    for (int t = 0; t < kTargetCount; ++t) {
        // Gaussian elimination on the normal equations, a little ridge keeping them solvable.
        double a[kTerms][kTerms + 1];
        for (int i = 0; i < kTerms; ++i) {
            for (int j = 0; j < kTerms; ++j) a[i][j] = normal_[i][j];
            a[i][i] += kRidge * (normal_[i][i] + 1);
            a[i][kTerms] = moments_[t][i];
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
                for (int k = c; k <= kTerms; ++k) a[r][k] -= factor * a[c][k];
            }
        }
        for (int i = 0; i < kTerms; ++i) weights_[t][i] = a[i][kTerms] / a[i][i];
    }
    fitted_ = true;
}

void FrameMark::judge() {
    if (lines_ >= kLinesBeforeJudging) {
        std::array<double, kFrameLines> sorted = scores_;
        std::nth_element(sorted.begin(), sorted.begin() + kFrameLines / 2, sorted.end());
        const double typical = sorted[kFrameLines / 2];
        const auto best = std::max_element(scores_.begin(), scores_.end());
        double next = 0;
        for (auto it = scores_.begin(); it != scores_.end(); ++it) {
            if (it != best) next = std::max(next, *it);
        }
        // A line must win twice in a row to be taken.
        if (*best - typical > kOverNext * (next - typical)) {
            const int line = static_cast<int>(best - scores_.begin());
            if (line == candidate_) frameStart_ = line;
            candidate_ = line;
        } else {
            candidate_ = -1;
        }
    }
    for (double& score : scores_) score *= kFading;
}

void FrameMark::renumber(int lines) {
    const int shift = ((lines % kFrameLines) + kFrameLines) % kFrameLines;
    std::rotate(scores_.begin(), scores_.end() - shift, scores_.end());
    if (frameStart_) frameStart_ = (*frameStart_ + shift) % kFrameLines;
    if (candidate_ >= 0) candidate_ = (candidate_ + shift) % kFrameLines;
}

void FrameMark::reset() {
    scores_.fill(0);
    normal_ = {};
    moments_ = {};
    fitted_ = false;
    lines_ = 0;
    recent_ = 0;
    candidate_ = -1;
    frameStart_.reset();
}
