// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the station's ports and a rig that runs a station on them. The sound
// fakes log every call ("in.open 8000", "in.queue A 5760", "in.start", "in.close"), keep
// their queued buffers in order and report finished buffers into the station's event queue,
// as a sound card does; closing hands nothing back. The window records what the station
// shows; the picture source answers with a known pattern.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/qt/window_commands.h"
#include "ports/event_queue.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/station_events.h"

namespace station_fakes {

using CallLog = std::vector<std::string>;

// The station's names for its buffer ids, as the log shows them.
inline std::string bufferName(SoundBufferId id) {
    if (id == kBufferA) return "A";
    if (id == kBufferB) return "B";
    return "?";
}

class RecordingStream : public SoundStream {
  public:
    struct Queued {
        std::span<uint8_t> bytes;
        SoundBufferId id;
    };

    RecordingStream(std::string prefix, SoundDirection direction, CallLog& log, EventSink& events)
        : prefix_(std::move(prefix)), direction_(direction), log_(log), events_(events) {}
    ~RecordingStream() override { record("close"); }

    bool queue(std::span<uint8_t> bytes, SoundBufferId id) override {
        const bool taken = std::none_of(queued.begin(), queued.end(),
                                        [id](const Queued& held) { return held.id == id; });
        record("queue " + bufferName(id) + " " + std::to_string(bytes.size()) +
               (taken ? "" : " refused"));
        if (taken) queued.push_back({bytes, id});
        return taken;
    }
    void start() override {
        record("start");
        started = true;
    }
    uint64_t starvedBuffers() const override { return 0; }

    // The sound card finishes the oldest queued buffer: its bytes as they were played (or
    // recorded) are kept in finished, and its notification is posted.
    bool finishOldest() {
        if (queued.empty()) return false;
        const Queued front = queued.front();
        queued.pop_front();
        finished.emplace_back(front.bytes.begin(), front.bytes.end());
        const auto samples = static_cast<uint32_t>(front.bytes.size());
        events_.post(direction_ == SoundDirection::input
                         ? bufferRecorded(serial(), front.id, samples)
                         : bufferPlayed(serial(), front.id));
        return true;
    }
    // The sound card hands over count samples of the oldest queued buffer, from sample from
    // on, as they arrive, before the buffer is finished.
    void arrive(size_t from, size_t count) {
        const Queued& front = queued.front();
        events_.post(inputSamples(serial(), front.id, front.bytes.data() + from, count));
    }

    std::deque<Queued> queued;
    bool started = false;
    std::vector<std::vector<uint8_t>> finished;

  private:
    void record(const std::string& call) { log_.push_back(prefix_ + "." + call); }

    std::string prefix_;
    SoundDirection direction_;
    CallLog& log_;
    EventSink& events_;
};

class RecordingBackend : public SoundBackend {
  public:
    explicit RecordingBackend(CallLog& log) : log_(log) {}

    std::unique_ptr<SoundStream> openInput(uint32_t rate, EventSink& events) override {
        log_.push_back("in.open " + std::to_string(rate));
        inputRates.push_back(rate);
        if (failInput) return nullptr;
        auto stream = std::make_unique<RecordingStream>("in", SoundDirection::input, log_, events);
        events.post(soundOpened(SoundDirection::input, stream->serial()));
        lastInput = stream.get();
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(uint32_t rate, EventSink& events) override {
        log_.push_back("out.open " + std::to_string(rate));
        outputRates.push_back(rate);
        if (failOutput) return nullptr;
        auto stream =
            std::make_unique<RecordingStream>("out", SoundDirection::output, log_, events);
        events.post(soundOpened(SoundDirection::output, stream->serial()));
        return stream;
    }
    std::string lastError() const override { return error; }

    bool failInput = false;
    bool failOutput = false;
    std::string error = "device busy";
    std::vector<uint32_t> inputRates, outputRates;
    // The input stream opened last; valid while the one who opened it keeps it.
    RecordingStream* lastInput = nullptr;

  private:
    CallLog& log_;
};

class RecordingCapture : public CapturePreview {
  public:
    explicit RecordingCapture(CallLog& log) : log_(log) {}
    void open() override { log_.push_back("capture.open"); }
    void disconnect() override { log_.push_back("capture.disconnect"); }
    void showSourceDialog() override { log_.push_back("capture.sourceDialog"); }
    void showFormatDialog() override { log_.push_back("capture.formatDialog"); }

  private:
    CallLog& log_;
};

// The colour of the TX screen's pixel at client position (x, y).
struct ScreenPixel {
    uint8_t blue, green, red;
};
inline ScreenPixel screenPixel(int x, int y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x * 7 + y * 3)};
}

// The patterned screen's area in the bottom-up layout.
inline BottomUpImage screenArea(int x, int y, int width, int height) {
    BottomUpImage image{width, height, (width * 3 + 3) / 4 * 4, {}};
    image.bytes.assign(static_cast<size_t>(image.rowBytes) * height, 0);
    for (int stored = 0; stored < height; ++stored) {
        for (int column = 0; column < width; ++column) {
            const ScreenPixel pixel = screenPixel(x + column, y + height - 1 - stored);
            uint8_t* at = &image.bytes[static_cast<size_t>(stored) * image.rowBytes + column * 3];
            at[0] = pixel.blue;
            at[1] = pixel.green;
            at[2] = pixel.red;
        }
    }
    return image;
}

class RecordingWindow : public WindowPort {
  public:
    void showView(const StationView& given) override {
        for (const StatusMessage& message : given.messages) {
            if (message.number > messagesSeen) statuses.push_back(message.text);
        }
        if (!given.messages.empty()) messagesSeen = given.messages.back().number;
        view = given;
        views.push_back(given);
    }
    void paintRxPicture(RxScreenRows rows) override {
        ++paints;
        lastPainted.assign(rows.begin(), rows.end());
    }
    void messageBox(const std::string& caption, const std::string& text) override {
        boxes.emplace_back(caption, text);
    }
    void showHelp(const std::string& caption, const std::vector<HelpSection>& sections) override {
        helpCaption = caption;
        help = sections;
    }
    std::optional<std::string> chooseFolder(const std::string& caption,
                                            const std::string& start) override {
        folderQuestions.push_back(caption + " from " + start);
        return folderAnswer;
    }
    void close() override { ++closes; }
    void quit() override { ++quits; }

    // The view as last published, and every view published, in order.
    StationView view;
    std::vector<StationView> views;
    int paints = 0;
    std::vector<uint8_t> lastPainted;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::string helpCaption;
    std::vector<HelpSection> help;
    // The text of every status message published, in order.
    std::vector<std::string> statuses;
    uint64_t messagesSeen = 0;
    // What the folder dialog answers, and what it was asked.
    std::optional<std::string> folderAnswer;
    std::vector<std::string> folderQuestions;
    int closes = 0;
    int quits = 0;
};

// Gives the patterned screen's 93 x 120 at (40, 28), counting the requests, or nothing at all.
class RecordingPictureSource : public TransmitPictureSource {
  public:
    bool composeTxPicture(BottomUpImage& picture) override {
        ++requests;
        if (!gives) return false;
        picture = screenArea(40, 28, kTxColumns, kTxRows);
        return true;
    }

    bool gives = true;
    int requests = 0;
};

// A station on the fakes, with the start values set as the main routine sets them.
struct StationRig {
    CallLog log;  // sound and capture calls, in order
    EventQueue events;
    RecordingWindow window;
    RecordingCapture capture{log};
    RecordingBackend sound{log};
    RecordingPictureSource txSource;
    Station station;

    StationRig() {
        applyStartValues(station.state);
        station.ports = StationPorts{&window, &sound, &capture, &events, &txSource};
    }

    void deliver(const Event& event) { handleStationEvent(station, event); }
    // Handles every event waiting in the queue, including those posted meanwhile.
    void pump() {
        while (auto event = events.tryTake()) handleStationEvent(station, *event);
    }
    // The station started and the notifications that leads to: the station is receiving.
    void start() {
        startStation(station);
        pump();
    }
    // A command as the window delivers it, then what follows from it.
    void command(const StationCommand& given) {
        runStationCommand(station, given);
        pump();
    }
    // The command a click on the window's control with this id gives.
    void click(int id) { command(*windowCommandOf(id)); }
    void scroll(Setting setting, ScrollAction action, uint16_t position = 0) {
        runStationCommand(station, Scroll{setting, action, position});
    }

    RecordingStream* input() const {
        return dynamic_cast<RecordingStream*>(station.audio.inputStream.get());
    }
    RecordingStream* output() const {
        return dynamic_cast<RecordingStream*>(station.audio.outputStream.get());
    }
    std::string inputState() const {
        const RecordingStream* stream = input();
        if (!stream) return "closed";
        if (stream->started && stream->queued.size() == 2) return "recording";
        if (!stream->started && stream->queued.empty()) return "open";
        return "inconsistent";
    }
    std::string outputState() const {
        const RecordingStream* stream = output();
        if (!stream) return "closed";
        if (stream->queued.empty()) return "idle";
        if (stream->queued.size() == 2) return "playing";
        return "inconsistent";
    }
    // The sound card finishes a buffer; the station handles the notification.
    void finishInput() {
        input()->finishOldest();
        pump();
    }
    void finishOutput() {
        output()->finishOldest();
        pump();
    }
    CallLog logSince(size_t mark) const {
        return CallLog(log.begin() + static_cast<std::ptrdiff_t>(mark), log.end());
    }
};

}  // namespace station_fakes
