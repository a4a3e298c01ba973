// Recording fakes of the station's ports and a rig that runs a station on them. The sound
// fakes log every call ("in.open 8000/1/8", "in.queue A 5760", "out.reset", "in.close"), keep
// their queued headers in order and report finished buffers into the station's event queue,
// as a sound card does; reset hands every queued buffer back at once. The window records
// what the station shows; the picture source answers with a known pattern.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dispatch.h"
#include "app/station.h"
#include "app/station_commands.h"
#include "platform/event_queue.h"

namespace station_fakes {

using CallLog = std::vector<std::string>;

class RecordingStream : public SoundStream {
  public:
    RecordingStream(std::string prefix, const AudioStreaming& audio, uint32_t doneMessage,
                    CallLog& log, EventSink& events)
        : prefix_(std::move(prefix)),
          audio_(audio),
          doneMessage_(doneMessage),
          log_(log),
          events_(events) {}
    ~RecordingStream() override { record("close"); }

    void prepareHeader(WaveHeader& header) override {
        record("prepare " + name(header));
        header.flags |= WHDR_PREPARED;
    }
    void unprepareHeader(WaveHeader& header) override {
        record("unprepare " + name(header));
        if (!(header.flags & WHDR_INQUEUE)) header.flags &= ~WHDR_PREPARED;
    }
    bool queue(WaveHeader& header) override {
        const bool taken = (header.flags & WHDR_PREPARED) && !(header.flags & WHDR_INQUEUE);
        record("queue " + name(header) + " " + std::to_string(header.bufferLength) +
               (taken ? "" : " refused"));
        if (taken) {
            header.flags = (header.flags & ~WHDR_DONE) | WHDR_INQUEUE;
            queued.push_back(&header);
        }
        return taken;
    }
    void start() override {
        record("start");
        started = true;
    }
    void reset() override {
        record("reset");
        started = false;
        while (!queued.empty()) handBack();
    }
    uint64_t starvedBuffers() const override { return 0; }

    // The sound card finishes the oldest queued buffer: its bytes as they were played (or
    // recorded) are kept in finished, and its notification is posted.
    bool finishOldest() {
        if (queued.empty()) return false;
        const WaveHeader& header = *queued.front();
        finished.emplace_back(header.data, header.data + header.bufferLength);
        handBack();
        return true;
    }

    std::deque<WaveHeader*> queued;
    bool started = false;
    std::vector<std::vector<uint8_t>> finished;

  private:
    void handBack() {
        WaveHeader* header = queued.front();
        queued.pop_front();
        header->flags = (header->flags & ~WHDR_INQUEUE) | WHDR_DONE;
        header->bytesRecorded = header->bufferLength;
        events_.post(Event{doneMessage_, 0, reinterpret_cast<intptr_t>(header), {}});
    }
    std::string name(const WaveHeader& header) const {
        if (&header == &audio_.inputHeaderA || &header == &audio_.outputHeaderA) return "A";
        if (&header == &audio_.inputHeaderB || &header == &audio_.outputHeaderB) return "B";
        return "?";
    }
    void record(const std::string& call) { log_.push_back(prefix_ + "." + call); }

    std::string prefix_;
    const AudioStreaming& audio_;
    uint32_t doneMessage_;
    CallLog& log_;
    EventSink& events_;
};

inline std::string formatText(const WaveFormat& format) {
    return std::to_string(format.samplesPerSec) + "/" + std::to_string(format.channels) + "/" +
           std::to_string(format.bitsPerSample);
}

class RecordingBackend : public SoundBackend {
  public:
    explicit RecordingBackend(CallLog& log) : log_(log) {}

    std::unique_ptr<SoundStream> openInput(const WaveFormat& format, EventSink& events) override {
        log_.push_back("in.open " + formatText(format));
        inputFormats.push_back(format);
        if (failInput) return nullptr;
        auto stream = std::make_unique<RecordingStream>("in", *audio, MM_WIM_DATA, log_, events);
        events.post(Event{MM_WIM_OPEN, 0, 0, {}});
        return stream;
    }
    std::unique_ptr<SoundStream> openOutput(const WaveFormat& format, EventSink& events) override {
        log_.push_back("out.open " + formatText(format));
        outputFormats.push_back(format);
        if (failOutput) return nullptr;
        return std::make_unique<RecordingStream>("out", *audio, MM_WOM_DONE, log_, events);
    }
    std::string lastError() const override { return error; }

    const AudioStreaming* audio = nullptr;
    bool failInput = false;
    bool failOutput = false;
    std::string error = "device busy";
    std::vector<WaveFormat> inputFormats, outputFormats;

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
    void setControlText(int id, const std::string& text) override {
        calls.push_back("text " + std::to_string(id) + " " + text);
        texts[id] = text;
    }
    void setScrollRange(int id, int minimum, int maximum) override {
        calls.push_back("range " + std::to_string(id) + " " + std::to_string(minimum) + " " +
                        std::to_string(maximum));
        ranges[id] = {minimum, maximum};
    }
    void setScrollPos(int id, int position) override {
        calls.push_back("pos " + std::to_string(id) + " " + std::to_string(position));
        positions[id] = position;
    }
    void setCheck(int id, bool checked) override {
        calls.push_back("check " + std::to_string(id) + " " + (checked ? "1" : "0"));
        checks[id] = checked;
    }
    void setEnabled(int id, bool enabled) override {
        calls.push_back("enable " + std::to_string(id) + " " + (enabled ? "1" : "0"));
        usable[id] = enabled;
    }
    void paintRxPicture(const uint8_t* bottomUpRows) override {
        ++paints;
        lastPainted.assign(bottomUpRows, bottomUpRows + 120 * 288);
    }
    void messageBox(const std::string& caption, const std::string& text) override {
        boxes.emplace_back(caption, text);
    }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void close() override { ++closes; }
    void quit() override { ++quits; }

    CallLog calls;
    std::map<int, std::string> texts;
    std::map<int, std::pair<int, int>> ranges;
    // Controls greyed out or made usable, by id; a control never named is usable.
    std::map<int, bool> usable;
    std::map<int, int> positions;
    std::map<int, bool> checks;
    int paints = 0;
    std::vector<uint8_t> lastPainted;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<std::string> statuses;
    int closes = 0;
    int quits = 0;
};

// Gives the patterned screen's square at (40, 20), counting the requests, or nothing at all.
class RecordingPictureSource : public TransmitPictureSource {
  public:
    bool composeTxSquare(BottomUpImage& square) override {
        ++requests;
        if (!gives) return false;
        square = screenArea(kTxSquareX, kTxSquareY, kTxSquareSize, kTxSquareSize);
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
        sound.audio = &station.audio;
    }

    void send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, std::string text = {}) {
        dispatchWindowEvent(station, Event{message, wParam, lParam, std::move(text)});
    }
    // Handles every event waiting in the queue, including those posted meanwhile.
    void pump() {
        while (auto event = events.tryTake()) dispatchWindowEvent(station, *event);
    }
    // The station started and the notifications that leads to: the station is receiving.
    void start() {
        startStation(station);
        pump();
    }
    // A button or menu command as the window delivers it, then what follows from it.
    void command(int id) {
        runControlCommand(station, id);
        pump();
    }
    void scroll(int barId, ScrollAction action, uint16_t position = 0) {
        scrollSetting(station, barId, action, position);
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
