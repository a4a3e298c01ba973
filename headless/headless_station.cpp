// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/headless_station.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "files/frame_files.h"
#include "files/input_recording.h"
#include "headless/exit_status.h"
#include "headless/headless_window.h"
#include "headless/identifying_output.h"
#include "headless/lock_summary.h"
#include "headless/progress_line.h"
#include "headless/skipping_input.h"
#include "headless/sound_loss.h"
#include "headless/stop_signal.h"
#include "headless/transmit_source.h"
#include "ports/event_queue.h"
#include "ports/event_timer.h"
#include "station/keyed_output.h"
#include "station/radio_keying.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/station_events.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(50);
// How closely the end of the last frame is watched as it plays out.
constexpr auto kPlayOutPoll = std::chrono::milliseconds(2);
// The longest the last frame may take to play out once its buffer has been handed over: what
// a sound server holds, with room to spare.
constexpr auto kPlayOutLimit = std::chrono::milliseconds(2000);
// For a stream that cannot tell how far it has played: what a sound server holds.
constexpr auto kPlayOutTime = std::chrono::milliseconds(400);
// The two zero-filled buffers that play before the first synthesised frame.
constexpr int64_t kSilentBuffers = 2;

bool receives(HeadlessMode mode) {
    return mode != HeadlessMode::transmit;
}
bool transmits(HeadlessMode mode) {
    return mode != HeadlessMode::receive;
}

void applyReceiveSettings(StationState& state, const StationState& settings) {
    state.frameLength = settings.frameLength;
    state.slant = settings.slant;
    state.brightness = settings.brightness;
    state.contrast = settings.contrast;
    state.ncoFrequency = settings.ncoFrequency;
    state.lowPassCutoff = settings.lowPassCutoff;
    state.lineCount = settings.lineCount;
}

bool needsDirection(HeadlessMode mode, SoundDirection direction) {
    return direction == SoundDirection::input ? receives(mode) : transmits(mode);
}

// How long pictures took from the moment their buffer was reported full to the file written.
struct PictureDelays {
    Clock::time_point bufferReported;
    double totalMs = 0;
    double worstMs = 0;
    int64_t count = 0;

    void note() {
        double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - bufferReported).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++count;
    }
};

class HeadlessSession {
  public:
    explicit HeadlessSession(const HeadlessRun& run)
        : run_(run),
          timer_(queue_),
          window_([this] { stopStation(station_); }),
          writer_(run.pictures),
          progress_(run.commandName, run.frames, run.quiet) {
        window_.setBeforeStatus([this] { progress_.clear(); });
    }

    int run();

  private:
    void dispatch(const Event& event) { handleStationEvent(station_, event); }
    void handle(const Event& event);
    bool interrupted() const;
    bool finished() const;
    void identifyAtTheEnd();
    int64_t buffersToPlay() const;
    void playOut();
    bool openRadio();
    void printSummary(uint64_t inputStarved, uint64_t outputStarved) const;
    void writePicture(const uint8_t* rows);
    void recordInput(const Event& event);

    const HeadlessRun& run_;
    EventQueue queue_;
    PolledEventTimer timer_;
    HeadlessWindow window_;
    NoCapturePreview capture_;
    std::unique_ptr<LiveTransmitSource> liveSource_;
    BottomUpImage livePicture_;
    // Declared before the station, whose output stream keys the radio until it closes.
    RadioKeying radio_;
    std::unique_ptr<IdentifyingBackend> identifying_;
    std::unique_ptr<KeyedSoundBackend> keyedSound_;
    Station station_;
    FrameFileWriter writer_;
    InputRecording recording_;
    PictureDelays delays_;
    ProgressLine progress_;
    int64_t outputDone_ = 0;
    // Pictures of the manual chain not written: the whole frames of the offset.
    int64_t picturesToSkip_ = 0;
    bool soundLost_ = false;
    // The direction whose loss stopped the run, and whether a stream had opened on it by then.
    SoundDirection lostDirection_ = SoundDirection::input;
    bool lostOpened_ = false;
    bool inputOpened_ = false;
    bool outputOpened_ = false;
    std::string writeError_;
};

int64_t framesSent(int64_t outputDone) {
    return std::max<int64_t>(0, outputDone - kSilentBuffers);
}

void HeadlessSession::handle(const Event& event) {
    const auto* lost = std::get_if<SoundLost>(&event);
    // Keeping going reopens lost sound, never a radio that failed or ran out of time.
    if (lost && needsDirection(run_.mode, lost->sound.direction) &&
        (!run_.keepGoing || !radio_.failure().empty()) && !soundLost_) {
        soundLost_ = true;
        lostDirection_ = lost->sound.direction;
        lostOpened_ = lost->sound.direction == SoundDirection::input ? inputOpened_ : outputOpened_;
    }
    const auto* played = std::get_if<BufferPlayed>(&event);
    if (played && fromOpenStream(station_.audio, played->sound)) {
        ++outputDone_;
        if (liveSource_) {
            liveSource_->latestImage(livePicture_);
            window_.showTransmitPicture(livePicture_);
        }
    }
    if (std::holds_alternative<BufferRecorded>(event)) delays_.bufferReported = Clock::now();
    if (recording_.isOpen()) recordInput(event);
    if (const auto* opened = std::get_if<SoundOpened>(&event)) {
        (opened->sound.direction == SoundDirection::input ? inputOpened_ : outputOpened_) = true;
    }
    // A direction the run does not use (the input while it only transmits) is nothing to tell;
    // a radio that stopped the transmission is told once, as the run ends on it.
    const bool unused = lost && !needsDirection(run_.mode, lost->sound.direction);
    const bool toldAtTheEnd = lost && lost->radioStopped && !radio_.failure().empty();
    window_.setStatusMuted(unused || toldAtTheEnd);
    dispatch(event);
    window_.setStatusMuted(false);
}

bool HeadlessSession::interrupted() const {
    return soundLost_ || !writeError_.empty() || window_.quitRequested() || stopRequested();
}

bool HeadlessSession::finished() const {
    if (interrupted()) return true;
    if (run_.frames <= 0) return false;
    if (run_.mode == HeadlessMode::transmit) {
        return outputDone_ >= buffersToPlay();
    }
    return writer_.written() >= run_.frames;
}

// The buffers played, the silent ones first, by the end of the transmission.
int64_t HeadlessSession::buffersToPlay() const {
    if (identifying_ && identifying_->lastBuffer()) return *identifying_->lastBuffer();
    return run_.frames + kSilentBuffers;
}

// Transceiving, the identification follows the frames already queued once the last picture
// has been received, and plays out before the station stops.
void HeadlessSession::identifyAtTheEnd() {
    identifying_->identifyNext();
    while (!interrupted() && outputDone_ < buffersToPlay()) {
        timer_.postDue();
        if (auto event = queue_.take(kPollInterval)) handle(*event);
    }
}

// The last frame's end is still in the server's buffer: let it play before closing, without
// writing further frames, until the stream's played position has passed it.
void HeadlessSession::playOut() {
    const SoundStream* stream = station_.audio.outputStream.get();
    if (!stream) return;
    const bool positioned = stream->playedFrames().has_value();
    const uint64_t lastFrameEnd = static_cast<uint64_t>(buffersToPlay()) * kOutputBufferFrames;
    const auto until = Clock::now() + (positioned ? kPlayOutLimit : kPlayOutTime);
    while (Clock::now() < until && !soundLost_ && !stopRequested() && station_.audio.outputStream) {
        if (positioned && station_.audio.outputStream->playedFrames().value_or(0) >= lastFrameEnd) {
            return;
        }
        auto event = queue_.take(positioned ? kPlayOutPoll : kPollInterval);
        if (event && !std::holds_alternative<BufferPlayed>(*event)) handle(*event);
    }
}

// The radio is opened before any sound, so that one that cannot be keyed stops the run before
// it starts; each later transmission opens it again only if it failed meanwhile.
bool HeadlessSession::openRadio() {
    if (!transmits(run_.mode)) return true;
    std::string error;
    auto opener = pushToTalkOpener(run_.ptt, error);
    if (!error.empty()) {
        std::fprintf(stderr, "kora %s: the radio cannot be keyed: %s\n", run_.commandName.c_str(),
                     error.c_str());
        return false;
    }
    radio_.configure(std::move(opener), run_.keying);
    return true;
}

void HeadlessSession::printSummary(uint64_t inputStarved, uint64_t outputStarved) const {
    const char* name = run_.commandName.c_str();
    if (receives(run_.mode)) {
        std::printf("kora %s: received %d frame%s into %s; input buffers lost: %" PRIu64, name,
                    writer_.written(), writer_.written() == 1 ? "" : "s", run_.outputFolder.c_str(),
                    inputStarved);
        if (delays_.count > 0) {
            std::printf("; pictures written %.1f ms (worst %.1f ms) after their buffer filled",
                        delays_.totalMs / static_cast<double>(delays_.count), delays_.worstMs);
        }
        if (station_.lock.enabled) {
            std::printf(
                "%s",
                lockSummary(station_.lock.receiver.get(), station_.state.frameLength).c_str());
        }
        std::printf("\n");
        if (!run_.recordingPath.empty()) {
            std::printf("kora %s: recorded %.1f s of input into %s\n", name,
                        static_cast<double>(recording_.samplesWritten()) / run_.rate,
                        run_.recordingPath.c_str());
        }
    }
    if (transmits(run_.mode)) {
        int64_t sent = framesSent(outputDone_);
        const auto identified = identifying_ ? identifying_->lastBuffer() : std::nullopt;
        if (identified) {
            sent = std::min(sent, *identified - identifying_->buffersNeeded() - kSilentBuffers);
        }
        std::printf("kora %s: transmitted %" PRId64 " frame%s", name, sent, sent == 1 ? "" : "s");
        if (identified && outputDone_ >= *identified) {
            std::printf(", then %s in Morse", run_.identificationText.c_str());
        }
        std::printf("; output buffers lost: %" PRIu64 "\n", outputStarved);
    }
    std::fflush(stdout);
}

// Every input sample once, as received: the pieces handed over as they arrive, and from a full
// buffer what they did not cover, the samples an offset skips included. Taken before the
// station requeues the buffer.
void HeadlessSession::recordInput(const Event& event) {
    const AudioStreaming& audio = station_.audio;
    const uint8_t* samples = nullptr;
    size_t count = 0;
    if (const auto* arrived = std::get_if<InputSamples>(&event)) {
        // The samples an offset leaves out come first, from a stream of their own.
        const bool skipped = arrived->sound.buffer == kSkippedSamplesBuffer;
        if (!skipped && !fromOpenStream(audio, arrived->sound)) return;
        samples = arrived->samples.data();
        count = arrived->samples.size();
    } else if (const auto* full = std::get_if<BufferRecorded>(&event)) {
        if (!fromOpenStream(audio, full->sound)) return;
        const SoundBufferId id = full->sound.buffer;
        if (id != kBufferA && id != kBufferB) return;
        const std::vector<uint8_t>& buffer =
            id == kBufferA ? audio.inputBufferA : audio.inputBufferB;
        const size_t recorded = std::min<size_t>(full->sound.samples, buffer.size());
        const size_t takenLive = std::min(audio.inputTakenLive, recorded);
        samples = buffer.data() + takenLive;
        count = recorded - takenLive;
    }
    if (count > 0 && writeError_.empty()) recording_.append(samples, count, writeError_);
}

void HeadlessSession::writePicture(const uint8_t* rows) {
    if (!receives(run_.mode) || !writeError_.empty()) return;
    // The identification that follows the last frame is not received into a picture.
    if (run_.frames > 0 && writer_.written() >= run_.frames) return;
    if (picturesToSkip_ > 0) {
        --picturesToSkip_;
        return;
    }
    if (!writer_.write(rows, writeError_)) return;
    delays_.note();
    if (run_.quiet) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const LineLockReceiver* lock = station_.lock.enabled ? station_.lock.receiver.get() : nullptr;
    std::printf("kora %s: %s\n", run_.commandName.c_str(),
                pictureLine(seconds, writer_.lastPath(), lock).c_str());
    std::fflush(stdout);
}

int HeadlessSession::run() {
    const char* name = run_.commandName.c_str();
    std::string notice;
    std::string error;
    if (run_.liveSource) {
        liveSource_ = LiveTransmitSource::open(*run_.liveSource, run_.fit, error);
        if (!liveSource_) {
            std::fprintf(stderr, "kora %s: %s\n", name, error.c_str());
            // A file that plays no pictures is bad input; a camera that fails is not.
            return run_.liveSource->kind == VideoSourceKind::videoFile ? kExitUsage : kExitFailure;
        }
        // The source reports from its own thread: its failures reach the station as events.
        liveSource_->setStatusHandler([this](const std::string& text) {
            queue_.post(StatusText{text, MessageKind::failure});
        });
    }
    if (!openRadio()) return kExitSoundLost;
    if (!run_.recordingPath.empty() && !recording_.open(run_.recordingPath, run_.rate, error)) {
        std::fprintf(stderr, "kora %s: %s\n", name, error.c_str());
        return kExitFailure;
    }
    SoundChoice soundChoice = run_.sound;
    soundChoice.serverMayBeAway = run_.keepGoing;
    std::unique_ptr<SoundBackend> sound = openSoundBackend(soundChoice, notice, error);
    if (!sound) {
        std::fprintf(stderr, "kora %s: %s\n", name, error.c_str());
        return kExitSoundLost;
    }
    if (!notice.empty()) std::fprintf(stderr, "kora %s: %s\n", name, notice.c_str());

    const ReceiveSettings& settings = run_.settings;
    station_.lock.enabled = settings.lock.enabled;
    station_.lock.settings = settings.lock.settings;
    station_.lock.roll = settings.lock.roll;
    auto write = [this](const uint8_t* rows) { writePicture(rows); };
    if (settings.lock.enabled) {
        window_.setFrameHook(write);
    } else if (receives(run_.mode)) {
        // Each buffer is one frame of the manual chain: the offset skips whole buffers' pictures
        // and the samples left over at the start of the stream.
        const int64_t frameLength = settings.state.frameLength;
        picturesToSkip_ = settings.offset / frameLength;
        sound = skipInputSamples(std::move(sound),
                                 static_cast<uint32_t>(settings.offset % frameLength));
        window_.setPictureHook(write);
    }
    window_.showTransmitPicture(run_.picture);
    if (!run_.queue.empty()) {
        window_.showTransmitQueue(run_.queue, PictureQueue(static_cast<int>(run_.queue.size()),
                                                           run_.framesEach, run_.frames <= 0));
    }
    SoundBackend* played = sound.get();
    if (transmits(run_.mode) && run_.frames > 0 && !run_.identification.empty()) {
        identifying_ =
            std::make_unique<IdentifyingBackend>(*sound, run_.identification, kOutputBufferFrames);
        if (run_.mode == HeadlessMode::transmit) {
            identifying_->identifyFrom(run_.frames + kSilentBuffers);
        }
        played = identifying_.get();
    }
    keyedSound_ = std::make_unique<KeyedSoundBackend>(*played, radio_);
    station_.ports = StationPorts{&window_, keyedSound_.get(), &capture_,
                                  &queue_,  &window_,          run_.keepGoing ? &timer_ : nullptr};
    applyStartValues(station_.state);
    runStationCommand(station_, SetIdentification{run_.identity});
    if (run_.rate != station_.state.inputRate) resetForSampleRate(station_.state, run_.rate);

    startStation(station_);
    if (receives(run_.mode)) applyReceiveSettings(station_.state, settings.state);
    if (run_.mode == HeadlessMode::receive) {
        // The window keeps an idle output ready to transmit; receiving alone needs none.
        closeOutputStream(station_);
    } else if (run_.mode == HeadlessMode::transmit) {
        transmit(station_);
    } else if (run_.mode == HeadlessMode::transceive) {
        transmitAndReceive(station_);
    }

    while (!finished()) {
        timer_.postDue();
        if (auto event = queue_.take(kPollInterval)) handle(*event);
        progress_.at(run_.mode == HeadlessMode::transmit ? framesSent(outputDone_)
                                                         : writer_.written());
    }
    if (run_.mode == HeadlessMode::transceive && identifying_ && !interrupted()) {
        identifyAtTheEnd();
        if (!interrupted()) playOut();
    }
    if (run_.mode == HeadlessMode::transmit && !soundLost_ && !stopRequested()) playOut();

    const AudioStreaming& audio = station_.audio;
    uint64_t inputStarved = audio.inputStream ? audio.inputStream->starvedBuffers() : 0;
    uint64_t outputStarved = audio.outputStream ? audio.outputStream->starvedBuffers() : 0;
    if (!window_.quitRequested()) stopStation(station_);
    if (writeError_.empty()) recording_.finish(writeError_);
    progress_.clear();
    printSummary(inputStarved, outputStarved);

    if (!writeError_.empty()) {
        std::fprintf(stderr, "kora %s: %s\n", name, writeError_.c_str());
        return kExitFailure;
    }
    if (const std::string radio = radio_.failure(); !radio.empty()) {
        std::fprintf(stderr, "kora %s: %s\n", name, radio.c_str());
        return kExitSoundLost;
    }
    if (soundLost_) {
        std::fprintf(stderr, "kora %s: %s\n", name,
                     soundLossMessage(run_.sound, lostDirection_, lostOpened_).c_str());
        return kExitSoundLost;
    }
    return kExitOk;
}

}  // namespace

int runHeadlessStation(const HeadlessRun& run) {
    HeadlessSession session(run);
    return session.run();
}
