#include "rx/lock/frame_mark.h"

#include <algorithm>
#include <cmath>

namespace {

// The spike lies between the last sample of the line before and the first of the sync; what
// lies farther out is the picture beside the sync, which varies from line to line.
constexpr int kFirst = -2;
constexpr int kLast = 0;
constexpr double kShapeSmoothing = 1.0 / 64;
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
    double departure = 0;
    for (int k = -kReach; k <= kReach; ++k) {
        const double value = syncFrequencies[k];
        double& usual = shape_[static_cast<size_t>(k + kReach)];
        if (lines_ == 0) usual = value;
        if (k >= kFirst && k <= kLast) {
            departure += std::min(std::abs(value - usual), kLargestDeparture);
        }
    }
    // The shape follows the lines that do not stand out, so a spike does not pull it.
    if (departure < 3 * (kLast - kFirst + 1) * 100.0 || lines_ < kFrameLines) {
        for (int k = -kReach; k <= kReach; ++k) {
            double& usual = shape_[static_cast<size_t>(k + kReach)];
            usual += kShapeSmoothing * (syncFrequencies[k] - usual);
        }
    }
    // What stands out against the lines just before counts: in a fade, every line departs.
    const double excess = departure - kOverRecent * recent_;
    recent_ += kRecentSmoothing * (departure - recent_);
    if (excess > 0) scores_[static_cast<size_t>(lineInFrame)] += excess;
    ++lines_;
    if (lineInFrame == kFrameLines - 1) judge();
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
    lines_ = 0;
    recent_ = 0;
    candidate_ = -1;
    frameStart_.reset();
}
