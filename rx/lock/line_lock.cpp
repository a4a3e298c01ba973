// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/lock/line_lock.h"

#include <algorithm>
#include <cmath>

#include "rx/lock/demodulator_kernels.h"
#include "rx/lock/sample_rounding.h"

namespace {

constexpr int64_t kLine = kLineSamples;
constexpr int64_t kFrame = kLine * kFrameLines;
// Lines are laid out only once the presence of the signal under them is settled.
constexpr int64_t kSettleSamples = 4 * kPowerBlock;
// The search folds at most one frame, needs a few lines, and is tried again every few lines.
constexpr int64_t kSearchSpan = kFrame;
constexpr int64_t kSearchLeast = 24 * kLine;
constexpr int64_t kSearchEvery = 12 * kLine;
// A lock found on fewer lines than the search folds at most is looked for again, on more, for
// as long as this.
constexpr int64_t kConfirmLines = 2 * kFrameLines;
// Where no signal was heard, the sync is looked for less often and must stand out more.
constexpr int64_t kUnheardSearchEvery = 4 * kSearchEvery;
constexpr double kUnheardDepth = 150;
constexpr int kUnheardParts = 6;
// After a lost lock, the search looks this far back: about where the sync went away.
constexpr int64_t kLossLookBack = 20 * kLine;
// A sync gone for this long means the signal has ended rather than faded: longer than the
// drop-outs a radio path gives.
constexpr int64_t kHoldLines = 5 * kFrameLines;
// A signal found while holding is the same one when its syncs lie within this long of where the
// flywheel puts them: as far as the delay between an HF path's two rays commonly reaches.
constexpr double kSameTimingSeconds = 0.002;
constexpr double kFlywheelDrift = 4;
// A sync found farther off, up to the longest delay between two rays, is still the same signal
// when it stood there, fainter, all along: the other ray of the path, which now carries it. Its
// dip is read in the lines before the hold began, short of the last few, which another sender
// that took over at once would already fill; it must stand out of the noise and carry a good
// share of the dip the lock followed.
constexpr double kOtherRaySeconds = 0.003;
constexpr int64_t kRayLinesFrom = 10;
constexpr int64_t kRayLinesTo = 48;
constexpr double kRayLeastDepth = 40;
constexpr double kRayShareOfSync = 0.35;
// Both rays come with the sender's clock: the line period found agrees with the flywheel's
// within what a search over a faded stretch reads.
constexpr double kRayPeriodAgreement = 0.25;
constexpr int kDipShoulder = 6;
// A frame laid wholly while holding still shows the sync, taken over its lines, where a weak
// signal lies under the noise, near where the flywheel laid them (on the ray it held to, or the
// other): noise alone folds, at its deepest over those places, to about 150 Hz.
constexpr double kFrameSyncDepth = 180;
// Frequencies kept: enough to lay out again everything since a signal began.
constexpr int64_t kKeptSamples = 3 * kFrame;
// What was dropped is taken out of the front once it is this long: each time, what is kept is
// moved down.
constexpr int64_t kDroppedBeforeMoving = 3 * kKeptSamples;
// A signal's first sync lies between about a block before its onset and a line after.
constexpr double kOnsetSlack = 44;
constexpr int64_t kLinesBeforeLevels = 2;
// Frequencies of silence kept before the stream's first sample.
constexpr int64_t kLeadIn = 2 * SyncTracker::kReach;
constexpr int64_t kLinesOnLowPass = 2 * kFrameLines;
constexpr double kPeriodSmoothing = 1.0 / kFrameLines;
// Samples a line reads beyond its sync centre: its last pixel lies 94 samples on and the cubic
// reads two beyond, with one more for the rounding of the expected centre. The sync's own
// measurement reads less far either side, so the last line of a signal that ends in silence
// can still be laid out.
constexpr int64_t kLineReach = kLine + 2;

// pixels[x] = the frequency at offset + (95 - x) * pitch samples after line[0], by cubic
// interpolation between samples, for the pixels x of [firstPixel, endPixel). Position
// i = 95 - x lies at sample i + d + fraction, where d changes at most once along a line (the
// pitch differs from 1 by far less than 1/96): each stretch of one d reads the samples straight
// on, on vectors of the processor's width.
void interpolatePixels(const float* __restrict line, float offset, float pitch, int firstPixel,
                       int endPixel, float* __restrict pixels) {
    const int firstPosition = kLineSamples - endPixel;
    const int endPosition = kLineSamples - firstPixel;
    float reversed[kLineSamples];
    const float drift = pitch - 1;
    const auto whole = [&](int position) {
        return static_cast<int>(std::floor(offset + static_cast<float>(position) * drift));
    };
    int i = firstPosition;
    while (i < endPosition) {
        const int d = whole(i);
        // d moves one way along the line: the stretch ends where it first changes.
        int end = i + 1, beyond = endPosition;
        if (whole(endPosition - 1) == d) end = endPosition;
        while (end < beyond) {
            const int middle = (end + beyond) / 2;
            if (whole(middle) == d) {
                end = middle + 1;
            } else {
                beyond = middle;
            }
        }
        interpolateCubic(line + d, i, end, offset, drift, static_cast<float>(d), reversed);
        i = end;
    }
    for (int x = firstPixel; x < endPixel; ++x) pixels[x] = reversed[kLineSamples - 1 - x];
}

}  // namespace

LineLockReceiver::LineLockReceiver(int32_t inputRate, bool streamStartIsFrameStart)
    : demodulator_(inputRate),
      presence_(streamStartIsFrameStart),
      levels_(inputRate),
      passBand_(inputRate),
      streamStartIsFrameStart_(streamStartIsFrameStart),
      frameMark_(inputRate) {
    padBeforeStream();
    setSettings(settings_);
}

void LineLockReceiver::padBeforeStream() {
    frequenciesDropped_ = 0;
    frequencies_.assign(kLeadIn, static_cast<float>(demodulator_.oscillatorFrequency()));
    if (demodulator_.lowPass() == kSyncLowPass) {
        wideFrequencies_.clear();
    } else {
        wideFrequencies_ = frequencies_;
    }
    frequencyBase_ = receivedBase_ - kLeadIn;
}

void LineLockReceiver::setSettings(const LockSettings& settings) {
    if (settings.averageFrames != settings_.averageFrames) {
        picture_.setAveraging(settings.averageFrames);
    }
    settings_ = settings;
    if (settings_.lowPassCutoff != kAutomaticLowPass) setLowPass(settings_.lowPassCutoff);
    status_.lowPass = demodulator_.lowPass();
}

void LineLockReceiver::setLowPass(int32_t cutoff) {
    if (cutoff == demodulator_.lowPass()) return;
    demodulator_ = StreamDemodulator(inputRate());
    demodulator_.setLowPass(cutoff);
    demodulator_.setFullBandShare(levels_.fullBandShare(signalToNoiseDb()));
    received_.erase(received_.begin(), received_.begin() + receivedDropped_);
    receivedDropped_ = 0;
    frequencies_.clear();
    wideFrequencies_.clear();
    frequenciesDropped_ = 0;
    frequencyBase_ = receivedBase_;
    if (receivedBase_ == 0) padBeforeStream();
    // The power of these samples has been judged already.
    WideBandPower judged;
    demodulator_.process(received_.data(), received_.size(), frequencies_, judged,
                         &wideFrequencies_);
    linesOnLowPass_ = 0;
    status_.lowPass = cutoff;
}

void LineLockReceiver::roll(int lines) {
    picture_.roll(lines);
    status_.roll = ((status_.roll + lines) % kFrameLines + kFrameLines) % kFrameLines;
}

void LineLockReceiver::receive(const uint8_t* samples, size_t count, const FrameHandler& onFrame) {
    samplesReceived_ += static_cast<int64_t>(count);
    // Whole steps are taken straight from the input when none is left over from before.
    size_t taken = 0;
    if (unstepped_.empty()) {
        for (; count - taken >= kStepSamples; taken += kStepSamples)
            step(samples + taken, kStepSamples, onFrame);
    }
    unstepped_.insert(unstepped_.end(), samples + taken, samples + count);
    size_t used = 0;
    for (; unstepped_.size() - used >= kStepSamples; used += kStepSamples) {
        step(&unstepped_[used], kStepSamples, onFrame);
    }
    unstepped_.erase(unstepped_.begin(), unstepped_.begin() + static_cast<std::ptrdiff_t>(used));
}

void LineLockReceiver::step(const uint8_t* samples, size_t count, const FrameHandler& onFrame) {
    received_.insert(received_.end(), samples, samples + count);
    demodulator_.process(samples, count, frequencies_, power_, &wideFrequencies_);
    passBand_.take(samples, count);
    judgeBlocks(onFrame);
    processLines(settledEnd(), onFrame);
    const bool confirming = lockSpan_ < kSearchSpan && linesSinceLock_ < kConfirmLines;
    if ((!locked_ || holding_ || confirming) && presence_.present() && !presence_.fading()) {
        search();
        processLines(settledEnd(), onFrame);
    } else if (presence_.hearsSomething()) {
        searchUnheard();
        processLines(settledEnd(), onFrame);
    }
    followSignalToNoise();
    dropOldFrequencies();
}

void LineLockReceiver::finish(const FrameHandler& onFrame) {
    // Silence after the end carries the last samples through the filters and ends the signal.
    const std::vector<uint8_t> silence(StreamDemodulator::kLookAhead + 8 * kPowerBlock, 128);
    receive(silence.data(), silence.size(), onFrame);
    step(unstepped_.data(), unstepped_.size(), onFrame);
    unstepped_.clear();
    processLines(frequencyEnd(), onFrame);
}

int64_t LineLockReceiver::settledEnd() const {
    return blocksJudged_ * kPowerBlock - kSettleSamples;
}

void LineLockReceiver::judgeBlocks(const FrameHandler& onFrame) {
    presence_.setHeld(locked_);
    for (size_t i = 0; i < power_.meanSquare.size(); ++i) {
        const int64_t block = blocksJudged_++;
        const bool changed = presence_.takeBlock(block, power_.meanSquare[i], power_.meanFourth[i]);
        if (presence_.present()) envelope_.takeBlock(power_.meanSquare[i], power_.meanFourth[i]);
        if (!changed) continue;
        if (presence_.present()) {
            onset_ = presence_.onset();
            framedFromOnset_ = false;
            searchFrom_ = onset_ >= 0 ? onset_ : block * kPowerBlock;
            nextSearchAt_ = 0;
            levels_.reset();
            envelope_.reset();
        } else {
            // Lines that end before the silence are still laid out; then the lock is gone, though
            // where its lines fell is kept, for a signal that comes back in line with them.
            processLines(presence_.end() + kPowerBlock / 2, onFrame);
            unlock();
        }
        status_.signalPresent = presence_.present();
    }
    power_.meanSquare.clear();
    power_.meanFourth.clear();
}

void LineLockReceiver::processLines(int64_t limit, const FrameHandler& onFrame) {
    limit = std::min(limit, frequencyEnd());
    while (locked_ && tracker_.expectedSync() + kLineReach < limit) {
        const double period = tracker_.period();
        const double sync = tracker_.advance(syncFrequencies(), frequencyBase_, kSyncLowPass);
        layLine(sync, period, onFrame);
        followFade();
    }
}

void LineLockReceiver::followFade() {
    if (!tracker_.lost()) {
        if (holding_) {
            holding_ = false;
            status_.state = LockState::locked;
        }
        return;
    }
    if (!holding_) {
        holding_ = true;
        holdStartLine_ = linesLaid_;
        // The lines the clarity took to fall showed no sync: a frame that only they began is
        // noise, and is not written unless the signal comes back within it.
        const int faded = std::min(tracker_.linesFaded(), linesInFrame_);
        linesHeardInFrame_ = std::max(0, linesHeardInFrame_ - faded);
        linesHeld_ = 0;
        heldThroughSilence_ = false;
        status_.state = LockState::holding;
        searchFrom_ = static_cast<int64_t>(lastSyncCentre_) - kLossLookBack;
        nextSearchAt_ = 0;
        return;
    }
    // Given up, the lock still keeps where its lines fell: a signal found again in line with
    // them is the same one, its frame kept.
    if (!presence_.present() || presence_.fading()) heldThroughSilence_ = true;
    if (++linesHeld_ > kHoldLines) unlock();
}

double LineLockReceiver::dipAlongSyncs(int64_t lastLine, int64_t lines, double offset) const {
    // The mean of the frequencies around each line's sync, moved by offset, and how far the
    // lowest of its three middle samples lies below the lower of its shoulders.
    double middle[3] = {}, before = 0, after = 0;
    int taken = 0;
    const float* frequencies = syncFrequencies();
    for (int64_t line = lastLine; line > lastLine - lines; --line) {
        if (line < lockStartLine_ || linesLaid_ - line > kRecentSyncs) break;
        const int64_t at = std::llround(recentSyncs_[line % kRecentSyncs] + offset);
        if (at - kDipShoulder < frequencyBase_ || at + kDipShoulder >= frequencyEnd()) break;
        const float* around = frequencies + (at - frequencyBase_);
        const auto clipped = [&](int sample) {
            return std::clamp(around[sample], 1000.0f, 2400.0f);
        };
        for (int k = -1; k <= 1; ++k) middle[k + 1] += clipped(k);
        before += clipped(-kDipShoulder);
        after += clipped(kDipShoulder);
        ++taken;
    }
    if (taken == 0) return 0;
    return (std::min(before, after) - std::min({middle[0], middle[1], middle[2]})) / taken;
}

bool LineLockReceiver::frameShowsSync() const {
    const int reach = static_cast<int>(kSameTimingSeconds * inputRate());
    for (int offset = -reach; offset <= reach; ++offset) {
        if (dipAlongSyncs(linesLaid_ - 1, linesInFrame_, offset) >= kFrameSyncDepth) return true;
    }
    return false;
}

bool LineLockReceiver::otherRaySeen(double apart) const {
    const int64_t last = holdStartLine_ - kRayLinesFrom;
    const int64_t lines = kRayLinesTo - kRayLinesFrom;
    const double ray = dipAlongSyncs(last, lines, apart);
    return ray >= kRayLeastDepth && ray >= kRayShareOfSync * dipAlongSyncs(last, lines, 0);
}

void LineLockReceiver::frameFromMark() {
    const std::optional<int> start = frameMark_.frameStart();
    if (!start) return;
    status_.framing = Framing::mark;
    if (*start == 0) return;
    // The lines shown move with the count, so that the picture stays whole as it jumps.
    lineInFrame_ = ((lineInFrame_ - *start) % kFrameLines + kFrameLines) % kFrameLines;
    frameMark_.renumber(-*start);
    picture_.roll(-*start);
}

void LineLockReceiver::readLine(double syncCentre, double period, int firstPixel, int endPixel) {
    const double step = period / kLineSamples;
    // The sync's three samples are the line's first; its centre is the second.
    const double lineStart = syncCentre - step;
    // Cubic interpolation between samples: the frequencies are band-limited well below the
    // sample rate, and a straight line between samples would flatten the narrow sync dip.
    // Positions are taken from the line's first sample, so that single precision holds them.
    const int64_t base = sampleBelow(lineStart);
    const float offset = static_cast<float>(lineStart - static_cast<double>(base));
    const float pitch = static_cast<float>(step);
    interpolatePixels(frequencyAt(base), offset, pitch, firstPixel, endPixel, pixelsHz_);
}

// The first lines of a lock may lie in the filters' rise from silence, and a framed signal's
// first line carries the click of the sender's phase restarting: neither tells the levels
// anything.
bool LineLockReceiver::linePassesLevels(int64_t linesLocked, int lineNumber) const {
    return linesLocked >= kLinesBeforeLevels && !(framedFromOnset_ && lineNumber == 0);
}

void LineLockReceiver::primeLevels(int64_t limit) {
    SyncTracker dryRun = tracker_;
    int lineNumber = lineInFrame_;
    limit = std::min(limit, frequencyEnd());
    for (int64_t lines = 0; dryRun.expectedSync() + kLineReach < limit; ++lines) {
        const double centre = dryRun.advance(syncFrequencies(), frequencyBase_, kSyncLowPass);
        if (linePassesLevels(lines, lineNumber)) takeLevels(dryRun, centre, dryRun.period());
        lineNumber = (lineNumber + 1) % kFrameLines;
    }
}

void LineLockReceiver::takeLevels(const SyncTracker& measured, double syncCentre, double period) {
    const int64_t nearest = nearestSample(syncCentre);
    if (nearest - LineLevels::kSyncReach - 2 < receivedBase_ ||
        nearest + LineLevels::kSyncReach + 2 >
            receivedBase_ + static_cast<int64_t>(received_.size()) - receivedDropped_) {
        return;
    }
    // The widest filter's frequencies a little before and after the sync, past its dip's
    // flanks, where the tracker's fit sees the picture beside it.
    const float* around = syncFrequencies() + (nearest - frequencyBase_);
    float before = 0, after = 0;
    for (int k = LineLevels::kSideFrom; k <= LineLevels::kSideTo; ++k) {
        before += std::clamp(around[-k], 1000.0f, 2400.0f);
        after += std::clamp(around[k], 1000.0f, 2400.0f);
    }
    const double sides = (before - after) / (LineLevels::kSideTo - LineLevels::kSideFrom + 1);
    // The line's own fit, not the loop's centre: the loop's errors last for many lines, and the
    // levels' flywheel would keep them; each line's fit errs afresh, which it averages away.
    const double fitted =
        measured.fitAgain(syncFrequencies(), frequencyBase_, syncCentre, kSyncLowPass).centre;
    levels_.takeLine(received_.data() + receivedDropped_, receivedBase_, fitted, period, sides);
}

void LineLockReceiver::layLine(double syncCentre, double period, const FrameHandler& onFrame) {
    // What a faded line reads tells the frame mark nothing. The levels take every line while
    // the lock holds: a line whose sync the noise made shallow is no fade, and leaving it out
    // would keep the lines whose noise lowered the sync's frequency, and read it low.
    const bool heard = !holding_ && tracker_.seen();
    if (!holding_ && linePassesLevels(linesSinceLock_, lineInFrame_))
        takeLevels(tracker_, syncCentre, period);
    if (heard) {
        const int64_t nearest = nearestSample(syncCentre);
        frameMark_.takeLine(lineInFrame_, syncFrequencies() + (nearest - frequencyBase_));
    }
    if (!holding_) ++linesHeardInFrame_;
    ++linesInFrame_;
    frameHeld_ = frameHeld_ || holding_;
    readLine(syncCentre, period);
    const double tuning = passBand_.narrow() ? 0 : levels_.tuningOffset();
    const LevelMap map = LineLevels::greyMap(settings_.trims, tuning);
    for (int x = 0; x < kLineSamples; ++x) grey_[x] = map.gain * pixelsHz_[x] + map.offset;
    const int screenLine = (lineInFrame_ + status_.roll) % kFrameLines;
    picture_.setLine(screenLine, grey_);
    ++linesSinceLock_;
    recentSyncs_[linesLaid_++ % kRecentSyncs] = syncCentre;
    // A frame is written when the signal was there for some of it, faded lines and all: one of
    // its lines heard, or its lines together showing the sync near where the flywheel laid them.
    if (screenLine == kFrameLines - 1) {
        if (linesSinceLock_ >= kFrameLines && (linesHeardInFrame_ > 0 || frameShowsSync())) {
            ++status_.framesCompleted;
            if (frameHeld_) ++status_.framesDuringFades;
            if (onFrame) onFrame(picture_.rows());
        }
        linesHeardInFrame_ = linesInFrame_ = 0;
        frameHeld_ = false;
    }
    lineInFrame_ = (lineInFrame_ + 1) % kFrameLines;
    lastSyncCentre_ = syncCentre;
    frameFromMark();

    ++linesOnLowPass_;
    // The loop's period moves with every line's noise; what is shown is its mean over about a
    // frame.
    const double smoothing = std::max(kPeriodSmoothing, 1.0 / static_cast<double>(linesSinceLock_));
    shownPeriod_ += smoothing * (tracker_.period() - shownPeriod_);
    status_.linePeriod = shownPeriod_;
    status_.clockOffsetPpm = (kLineSamples / shownPeriod_ - 1) * 1e6;
    status_.tuningOffsetHz = tuning;
    status_.narrowBand = passBand_.narrow();
}

double LineLockReceiver::signalToNoiseDb() const {
    return passBand_.narrow() ? envelope_.snrDb() : levels_.snrDb();
}

void LineLockReceiver::followSignalToNoise() {
    status_.snrDb = signalToNoiseDb();
    demodulator_.setFullBandShare(levels_.fullBandShare(status_.snrDb));
    // A new filter needs a frame or two before the levels read it well: it is changed at most
    // once in that time.
    if (locked_ && settings_.lowPassCutoff == kAutomaticLowPass &&
        linesOnLowPass_ >= kLinesOnLowPass) {
        setLowPass(levels_.lowPassFor(demodulator_.lowPass(), status_.snrDb));
    }
}

void LineLockReceiver::search() {
    const int64_t end = frequencyEnd();
    const int64_t from = std::max({searchFrom_, end - kSearchSpan, frequencyBase_});
    const bool confirming = locked_ && !holding_;
    int64_t& nextAt = confirming ? nextConfirmAt_ : nextSearchAt_;
    if (end - from < kSearchLeast || end < nextAt) return;
    nextAt = end + kSearchEvery;
    const auto found = searchLineSync(syncFrequencies() + (from - frequencyBase_),
                                      static_cast<size_t>(end - from));
    if (!found) return;
    const double centre = static_cast<double>(from) + found->syncCentre;
    if (confirming) {
        confirmLock(centre, *found, end - from);
        return;
    }
    if (holding_) {
        // The same signal coming back is left to the flywheel; one with other line timing is
        // another transmission, whose frame its mark will show.
        const double apart = std::remainder(centre - tracker_.expectedSync(), tracker_.period());
        const double rate = inputRate();
        if (std::abs(apart) <= kSameTimingSeconds * rate ||
            (std::abs(apart) <= kOtherRaySeconds * rate &&
             std::abs(found->period - tracker_.period()) <= kRayPeriodAgreement &&
             otherRaySeen(apart))) {
            tracker_.shift(apart);
            // Back farther off than the flywheel drifts after the signal was gone: the sender
            // may have started again, so its frame is looked for afresh. Without such a gap it
            // is the path: the sync jumps so when an HF path's stronger ray fades under the
            // other, and the frame's mark gathered so far still holds.
            if (std::abs(apart) > kFlywheelDrift && heldThroughSilence_) frameMark_.reset();
            return;
        }
    }
    // A lock taken again after a hold follows a signal already shown; a first lock, found on
    // few lines, is searched for again.
    lockSpan_ = holding_ ? kSearchSpan : end - from;
    startLock(centre, found->period, from);
}

void LineLockReceiver::confirmLock(double centre, const SyncFound& found, int64_t span) {
    if (span <= lockSpan_) return;
    // Against the line laid nearest the sync found, so that neither period's error counts.
    double apart = std::remainder(centre - tracker_.expectedSync(), found.period);
    for (int64_t line = linesLaid_ - 1; line >= lockStartLine_ && linesLaid_ - line <= kRecentSyncs;
         --line) {
        const double laid = recentSyncs_[line % kRecentSyncs];
        if (std::abs(laid - centre) < found.period)
            apart = std::remainder(centre - laid, found.period);
        if (laid < centre) break;
    }
    if (std::abs(apart) <= kFlywheelDrift) {
        lockSpan_ = span;
        return;
    }
    // More lines put the sync farther off than the path's other ray lies: the lock was taken on
    // the noise of a short stretch. The levels read there are dropped; the frame goes on from
    // the lines shown.
    if (std::abs(apart) <= kSameTimingSeconds * inputRate()) return;
    const double expected = tracker_.expectedSync();
    tracker_.start(centre + std::round((expected - centre) / found.period) * found.period,
                   found.period);
    levels_.reset();
    lockSpan_ = span;
}

void LineLockReceiver::searchUnheard() {
    const int64_t end = frequencyEnd();
    const int64_t from = std::max({int64_t{0}, end - kSearchSpan, frequencyBase_});
    if (end - from < kSearchLeast || end < nextSearchAt_) return;
    nextSearchAt_ = end + kUnheardSearchEvery;
    SyncSearchRange strict;
    strict.minimumDepth = kUnheardDepth;
    strict.parts = kUnheardParts;
    const auto found = searchLineSync(syncFrequencies() + (from - frequencyBase_),
                                      static_cast<size_t>(end - from), strict);
    if (!found) return;
    // A recording whose first frame already shows the sync began with the signal.
    presence_.takeFoundSignal(from == 0 && streamStartIsFrameStart_ ? 0 : -1);
    status_.signalPresent = true;
    onset_ = presence_.onset();
    framedFromOnset_ = false;
    levels_.reset();
    startLock(static_cast<double>(from) + found->syncCentre, found->period, from);
    lockSpan_ = kSearchSpan;
}

const float* LineLockReceiver::syncFrequencies() const {
    return (demodulator_.lowPass() == kSyncLowPass ? frequencies_.data()
                                                   : wideFrequencies_.data()) +
           frequenciesDropped_;
}

void LineLockReceiver::startLock(double syncCentre, double period, int64_t windowStart) {
    // The first line laid out: from the signal's onset when the frame starts there, else from
    // the start of the searched stretch, never before a line already shown.
    const double earliest = static_cast<double>(frequencyBase_ + SyncTracker::kReach + 1);
    double first;
    int lineNumber = 0;
    int64_t linesCarried = 0;
    if (onset_ >= 0 && !framedFromOnset_) {
        first =
            syncCentre +
            std::ceil((static_cast<double>(onset_) - kOnsetSlack - syncCentre) / period) * period;
        while (first < earliest) {
            first += period;
            ++lineNumber;
        }
        framedFromOnset_ = true;
        frameMark_.reset();
        status_.framing = Framing::start;
    } else {
        double from =
            std::max(static_cast<double>(windowStart) + SyncTracker::kReach + 1, earliest);
        if (lastSyncCentre_ >= 0) from = std::max(from, lastSyncCentre_ + period / 2);
        first = syncCentre + std::ceil((from - syncCentre) / period) * period;
        // The lines are counted on from the last one shown; where the syncs lie in line with
        // it, it is the same signal back, whose frame holds.
        bool sameSignal = false;
        if (lastSyncCentre_ >= 0) {
            const double linesOn = std::round((first - lastSyncCentre_) / period);
            lineNumber = static_cast<int>(lineInFrame_ - 1 + static_cast<int64_t>(linesOn));
            sameSignal = std::abs(std::remainder(first - lastSyncCentre_, period)) <=
                         kSameTimingSeconds * inputRate();
        }
        if (!sameSignal) {
            frameMark_.reset();
            status_.framing = Framing::none;
        }
        // The same signal's frame goes on: a picture begun before is still written.
        if (sameSignal) linesCarried = linesSinceLock_;
    }
    lineInFrame_ = ((lineNumber % kFrameLines) + kFrameLines) % kFrameLines;
    tracker_.start(first, period);
    lockStartLine_ = linesLaid_;
    locked_ = true;
    holding_ = false;
    linesSinceLock_ = linesCarried;
    status_.state = LockState::locked;
    ++status_.locksReached;
    if (status_.firstLockSample < 0) status_.firstLockSample = samplesReceived_;
    // The levels, and with them the filter the signal calls for, are known before the first
    // line is shown.
    primeLevels(settledEnd());
    if (settings_.lowPassCutoff == kAutomaticLowPass) {
        setLowPass(levels_.lowPassFor(0, signalToNoiseDb()));
    }
}

void LineLockReceiver::unlock() {
    locked_ = false;
    holding_ = false;
    status_.state = LockState::searching;
}

void LineLockReceiver::dropOldFrequencies() {
    const int64_t excess = frequencyEnd() - frequencyBase_ - kKeptSamples;
    if (excess < kFrame) return;
    frequencyBase_ += excess;
    frequenciesDropped_ += excess;
    receivedDropped_ += frequencyBase_ - receivedBase_;
    receivedBase_ = frequencyBase_;
    if (frequenciesDropped_ < kDroppedBeforeMoving) return;
    const auto drop = [](auto& values, int64_t count) {
        if (!values.empty()) values.erase(values.begin(), values.begin() + count);
    };
    drop(frequencies_, frequenciesDropped_);
    drop(wideFrequencies_, frequenciesDropped_);
    drop(received_, receivedDropped_);
    frequenciesDropped_ = receivedDropped_ = 0;
}
