// SPDX-License-Identifier: GPL-3.0-or-later
// The locked receiver: received samples in, pictures out, framed and held by the signal
// itself. A continuous demodulator turns the samples into frequencies; the line sync is found
// (searching), then followed line by line (locked), and each line is laid out from its own
// measured start at fractional sample positions, so that the sync falls in pixels 93 to 95 and
// the picture stands straight whatever the two clocks do. Through fades and drop-outs the lock
// holds as a flywheel and lays the lines as they come. The frame begins where the sender's
// per-frame phase step shows; until that is seen, a signal that begins after silence, or at
// the very start of a recording, begins the frame, and otherwise the operator's roll places
// it. Levels follow from the sync tone, with brightness and contrast as trims.
// Pure signal code: no I/O.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "rx/lock/envelope_ratio.h"
#include "rx/lock/frame_mark.h"
#include "rx/lock/line_levels.h"
#include "rx/lock/locked_picture.h"
#include "rx/lock/pass_band_width.h"
#include "rx/lock/signal_presence.h"
#include "rx/lock/stream_demodulator.h"
#include "rx/lock/sync_tracker.h"
#include "rx/lock/wide_band_power.h"

// 0 lets the low-pass follow the signal-to-noise ratio; 800, 1200 or 1500 holds that filter.
inline constexpr int32_t kAutomaticLowPass = 0;

struct LockSettings {
    int32_t lowPassCutoff = kAutomaticLowPass;
    LevelTrims trims;
    // Frames each line is averaged over; 1 shows every frame as it comes.
    int32_t averageFrames = 1;
};

// Holding: the sync has faded (a fade, a drop-out, a burst of noise) and the lock runs on as a
// flywheel, its line timing, clock and frame position kept, until the sync comes back where
// the flywheel expects it, another signal is found, or it has been gone too long.
enum class LockState { searching, locked, holding };

// Where the frame's first line was taken from: nowhere yet (the operator's roll alone), the
// start of the signal (a recording's first sample, a signal after silence), or the mark the
// sender puts at every frame start.
enum class Framing { none, start, mark };

struct LockStatus {
    LockState state = LockState::searching;
    bool signalPresent = false;
    // Receiver samples per sender line, and what that says of the sender's clock against ours
    // (positive: the sender runs fast).
    double linePeriod = kLineSamples;
    double clockOffsetPpm = 0;
    // How far the received tones lie above where they were sent, in Hz.
    double tuningOffsetHz = 0;
    // The signal came through a narrow pass band, as an SSB receiver's, which bends the sync's
    // samples the mistuning and the ratio are read from: the mistuning is taken as none, and
    // the ratio is the envelope's.
    bool narrowBand = false;
    double snrDb = 0;
    int32_t lowPass = kDefaultLowPassCutoff;
    // Input sample at which the lock was first reached; -1 before.
    int64_t firstLockSample = -1;
    int64_t locksReached = 0;
    int64_t framesCompleted = 0;
    // Of those, the frames that had lines laid while holding.
    int64_t framesDuringFades = 0;
    Framing framing = Framing::none;
    // Lines the picture is rolled up by, 0..59.
    int32_t roll = 0;
};

class LineLockReceiver {
  public:
    // Called with the picture's rows each time a whole frame has been laid out.
    using FrameHandler = std::function<void(const uint8_t* bottomUpRows)>;

    // streamStartIsFrameStart: the stream is a recording, whose first line starts a frame.
    LineLockReceiver(int32_t inputRate, bool streamStartIsFrameStart);

    void setSettings(const LockSettings& settings);
    const LockSettings& settings() const { return settings_; }

    void receive(const uint8_t* samples, size_t count, const FrameHandler& onFrame = {});
    // The stream has ended: lays out what the filters still hold.
    void finish(const FrameHandler& onFrame = {});
    // Rolls the picture up by `lines` whole lines (down when negative); the lock keeps it there.
    void roll(int lines);

    // The picture as it stands: 120 rows of 288 bytes, bottom row first.
    const uint8_t* rows() const { return picture_.rows(); }
    const LockStatus& status() const { return status_; }
    int32_t inputRate() const { return demodulator_.inputRate(); }
    double oscillatorFrequency() const { return demodulator_.oscillatorFrequency(); }
    int64_t samplesReceived() const { return samplesReceived_; }

  private:
    int64_t frequencyEnd() const {
        return frequencyBase_ + static_cast<int64_t>(frequencies_.size()) - frequenciesDropped_;
    }
    const float* frequencyAt(int64_t index) const {
        return &frequencies_[frequenciesDropped_ + index - frequencyBase_];
    }
    // Lines are laid out only up to where the presence of the signal is settled.
    int64_t settledEnd() const;
    void padBeforeStream();
    // Runs the receiver over count more samples: the whole chain, from the demodulator to the
    // lines laid out and the filter chosen.
    void step(const uint8_t* samples, size_t count, const FrameHandler& onFrame);
    void judgeBlocks(const FrameHandler& onFrame);
    void processLines(int64_t limit, const FrameHandler& onFrame);
    // The frequencies at the 96 pixel positions of the line with this sync, or at the pixels
    // of [firstPixel, endPixel), into pixelsHz_.
    void readLine(double syncCentre, double period, int firstPixel = 0,
                  int endPixel = kLineSamples);
    bool linePassesLevels(int64_t linesLocked, int lineNumber) const;
    // Lays out the line whose sync, followed through the widest low-pass, is centred at
    // syncCentre, with the period the tracker had for it.
    void layLine(double syncCentre, double period, const FrameHandler& onFrame);
    // Passes the received samples around the line's sync to the levels; `measured` is the
    // tracker that has just measured the line.
    void takeLevels(const SyncTracker& measured, double syncCentre, double period);
    void search();
    // Looks for a sync where the presence heard none.
    void searchUnheard();
    // The frequencies through the widest low-pass, from frequencyBase_ on, which the sync is
    // searched for and followed on.
    const float* syncFrequencies() const;
    void startLock(double syncCentre, double period, int64_t windowStart);
    // A search over more lines than the lock was found on, while the lock is young: the same
    // place confirms it, another takes its place.
    void confirmLock(double centre, const SyncFound& found, int64_t span);
    void unlock();
    // The sync has faded: the lock holds, or gives up when it has held for too long.
    void followFade();
    // How deep a sync dip stood `offset` samples from the syncs of the lines laid up to line
    // lastLine (counted as linesLaid_ counts), over as many as `lines` of them of the present
    // lock, in Hz; and whether the sync found `apart` samples from where the flywheel puts it
    // is the path's other ray, seen there before the present hold began.
    double dipAlongSyncs(int64_t lastLine, int64_t lines, double offset) const;
    bool otherRaySeen(double apart) const;
    // The lines of the frame being laid, taken together, show the sync within the same
    // signal's reach of where the flywheel laid them.
    bool frameShowsSync() const;
    // Moves the frame's first line to the one the sender's mark shows, once it is seen.
    void frameFromMark();
    void dropOldFrequencies();
    // Demodulates the kept samples again through another low-pass, so that every kept
    // frequency has passed the filter in use.
    void setLowPass(int32_t cutoff);
    // Reads the signal-to-noise ratio and picks the filter it calls for.
    void followSignalToNoise();
    // The ratio the filter is chosen from: the sync's own, or through a narrow pass band the
    // envelope's.
    double signalToNoiseDb() const;
    // Reads the levels from the lines a new lock is about to lay out, before it shows any.
    void primeLevels(int64_t limit);

    LockSettings settings_;
    StreamDemodulator demodulator_;
    SignalPresence presence_;
    LineLevels levels_;
    PassBandWidth passBand_;
    EnvelopeRatio envelope_;
    bool streamStartIsFrameStart_;
    SyncTracker tracker_;
    LockedPicture picture_;
    LockStatus status_;

    // The received samples kept, from sample receivedBase_ on, and their frequencies, from
    // frequencyBase_ on; before the stream's first sample the frequencies are those of silence,
    // so that a line starting there can be read whole.
    std::vector<uint8_t> received_;
    int64_t receivedBase_ = 0;
    std::vector<float> frequencies_;
    int64_t frequencyBase_ = 0;
    // What was dropped from the front of received_, frequencies_ and wideFrequencies_ but
    // not yet taken out of them: they are moved down only once a few frames have gone.
    int64_t receivedDropped_ = 0;
    int64_t frequenciesDropped_ = 0;
    // Samples received but not yet stepped through: the receiver runs in steps of
    // kStepSamples, so that it decides at the same samples however the input is split up.
    static constexpr size_t kStepSamples = 64;
    std::vector<uint8_t> unstepped_;
    WideBandPower power_;
    // While the picture is shown through a narrower low-pass, the frequencies through the
    // widest one, for the sync, held from frequencyBase_ on as frequencies_ are; else empty.
    std::vector<float> wideFrequencies_;
    int64_t blocksJudged_ = 0;
    int64_t samplesReceived_ = 0;

    bool locked_ = false;
    bool holding_ = false;
    int64_t linesHeld_ = 0;
    // Whether the power said the signal was gone at some line of the present hold.
    bool heldThroughSilence_ = false;
    // Of the frame being laid, the lines laid, those of them heard (laid while the lock held
    // the sync), and whether one was laid holding.
    int linesInFrame_ = 0;
    int linesHeardInFrame_ = 0;
    bool frameHeld_ = false;
    FrameMark frameMark_;
    int lineInFrame_ = 0;
    int64_t linesSinceLock_ = 0;
    int64_t linesOnLowPass_ = 0;
    double shownPeriod_ = kLineSamples;
    // Sync centre of the last line laid out in the present signal; -1 when none.
    double lastSyncCentre_ = -1;
    // The sync centres of the last lines laid, by their count since the stream began; where
    // the present lock and its present hold began in that count.
    static constexpr int64_t kRecentSyncs = 64;
    double recentSyncs_[kRecentSyncs] = {};
    int64_t linesLaid_ = 0;
    int64_t lockStartLine_ = 0;
    int64_t holdStartLine_ = 0;
    // Where the present signal began, when known, and whether the frame was set from it.
    int64_t onset_ = -1;
    bool framedFromOnset_ = false;
    int64_t searchFrom_ = 0;
    // Samples searched for the present lock's place, confirmed or found: a lock taken on fewer
    // than the search folds at most is searched for again.
    int64_t lockSpan_ = 0;
    int64_t nextConfirmAt_ = 0;
    int64_t nextSearchAt_ = 0;
    float pixelsHz_[kLineSamples] = {};
    float grey_[kLineSamples] = {};
};
