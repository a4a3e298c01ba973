// kora decode: a recorded sound file is received as the station would receive it live, and
// each frame's picture is written to a folder. With the lock the file is one stream that the
// locked receiver frames by itself; with --lock off each frame goes through the manual chain.
#include <array>
#include <cstdio>

#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/options.h"
#include "cli/picture_series_options.h"
#include "cli/raw_stream_options.h"
#include "cli/receive_settings.h"
#include "files/frame_files.h"
#include "files/sound_file.h"
#include "headless/lock_summary.h"
#include "headless/progress_line.h"
#include "headless/stop_signal.h"
#include "rx/demodulator.h"
#include "rx/lock/line_lock.h"
#include "rx/rx_picture.h"
#include "station/audio_streaming.h"

namespace {

int fail(const std::string& message) {
    return usageFailure("decode", message);
}

struct DecodeRun {
    std::string soundPath;
    std::string folder;
    ReceiveSettings settings;
    PictureSeries pictures;
    bool quiet = false;
};

// A read error part way: bad input, with how far the pictures got.
int damaged(const std::string& error, int written) {
    return fail(error + " (" + std::to_string(written) + " picture" + (written == 1 ? "" : "s") +
                " written, each whole)");
}

// A recording cut short decodes whole up to the cut: a warning, since the pictures are
// fewer than its header promised.
void warnIfCutShort(const SoundFileReader& reader) {
    if (stopRequested() || reader.cutShort().empty()) return;
    std::fprintf(stderr, "kora decode: warning: %s; the pictures before that are whole\n",
                 reader.cutShort().c_str());
}

int writeFailure(const std::string& error) {
    std::fprintf(stderr, "kora decode: %s\n", error.c_str());
    return kExitFailure;
}

void printSummary(const DecodeRun& run, int written, int64_t leftOver, const std::string& tail) {
    if (stopRequested()) std::printf("Stopped. ");
    std::printf("Decoded %d frame%s of %d samples from %s into %s (%lld samples left over)%s\n",
                written, written == 1 ? "" : "s", run.settings.state.frameLength,
                run.soundPath.c_str(), run.folder.c_str(), static_cast<long long>(leftOver),
                tail.c_str());
}

int decodeManually(const DecodeRun& run, SoundFileReader& reader) {
    StationState state = run.settings.state;
    std::string error;
    if (!reader.skip(run.settings.offset, error)) return fail(error);
    // Each frame goes into the input buffers as a live recording would: alternately A and B,
    // samples 0..frameLength-1, the sample at frameLength keeping what that buffer held.
    std::array<std::vector<uint8_t>, 2> inputBuffers{std::vector<uint8_t>(kInputBufferBytes, 0),
                                                     std::vector<uint8_t>(kInputBufferBytes, 0)};
    DemodulatorArrays arrays;
    RxPicture picture;
    FrameFileWriter writer(run.pictures);
    int64_t leftOver = 0;
    int64_t read = 0;
    {
        ProgressLine progress(
            "decode",
            reader.lengthKnown()
                ? std::max<int64_t>(0, reader.frames() - run.settings.offset) / state.frameLength
                : 0,
            run.quiet);
        for (size_t which = 0; !stopRequested(); which ^= 1) {
            std::vector<uint8_t>& buffer = inputBuffers[which];
            int64_t got = reader.readSamples(buffer.data(), state.frameLength, error);
            if (got < 0) return damaged(error, writer.written());
            read += got;
            if (got < state.frameLength) {
                leftOver = got;
                // The short tail overwrote the start of this buffer; it is not decoded.
                break;
            }
            state.inputSelect = which == 0 ? +1 : -1;
            demodulateFrame(arrays, demodulatorSettingsOf(state), buffer.data());
            reconstructRxPicture(picture, arrays.demodBuffer, pictureSettingsOf(state));
            if (!writer.write(paintedRows(picture), error)) return writeFailure(error);
            progress.at(writer.written());
        }
    }
    if (read == 0 && !stopRequested())
        return fail(run.soundPath + ": no sound could be read from it");
    printSummary(run, writer.written(), leftOver, "");
    warnIfCutShort(reader);
    return kExitOk;
}

int decodeLocked(const DecodeRun& run, SoundFileReader& reader) {
    const StationState& state = run.settings.state;
    const LockChoice& choice = run.settings.lock;
    LineLockReceiver receiver(reader.rate(), /*streamStartIsFrameStart=*/true);
    LockSettings settings = choice.settings;
    settings.trims = LevelTrims{state.brightness, state.contrast};
    receiver.setSettings(settings);
    receiver.roll(choice.roll);

    FrameFileWriter writer(run.pictures);
    std::string error;
    std::string writeError;
    auto onFrame = [&](const uint8_t* rows) {
        if (writeError.empty()) writer.write(rows, writeError);
    };
    std::vector<uint8_t> piece(static_cast<size_t>(state.frameLength));
    int64_t leftOver = 0;
    int64_t read = 0;
    {
        ProgressLine progress(
            "decode", reader.lengthKnown() ? reader.frames() / state.frameLength : 0, run.quiet);
        for (int64_t pieces = 1; !stopRequested(); ++pieces) {
            int64_t got = reader.readSamples(piece.data(), state.frameLength, error);
            if (got < 0) return damaged(error, writer.written());
            read += got;
            if (got > 0) receiver.receive(piece.data(), static_cast<size_t>(got), onFrame);
            if (!writeError.empty()) return writeFailure(writeError);
            if (got < state.frameLength) {
                leftOver = got;
                break;
            }
            progress.at(pieces);
        }
        receiver.finish(onFrame);
        if (!writeError.empty()) return writeFailure(writeError);
    }
    if (read == 0 && !stopRequested())
        return fail(run.soundPath + ": no sound could be read from it");
    printSummary(run, writer.written(), leftOver, lockSummary(&receiver, state.frameLength));
    warnIfCutShort(reader);
    return kExitOk;
}

}  // namespace

int runDecode(const CommandArgs& args) {
    ParsedOptions parsed;
    std::string error;
    std::vector<OptionSpec> specs = receiveSettingOptions();
    specs.insert(specs.end(), {{"-o"}, {"--rate"}, {"--channel"}, quietOption()});
    for (const OptionSpec& spec : pictureSeriesOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : rawStreamOptions()) specs.push_back(spec);
    if (!parseOptions(args, specs, parsed, error)) return fail(error);
    if (parsed.positional.size() != 1)
        return fail("give exactly one SOUND file, or - for standard input (kora decode --help)");
    if (!parsed.values.count("-o")) return fail("give the folder for the pictures with -o DIR");
    DecodeRun run{parsed.positional[0], parsed.values["-o"], {}, {}, parsed.has("--quiet")};
    if (!readPictureSeries(parsed, run.folder, run.pictures, error)) return fail(error);

    RecordingChoice recording;
    recording.path = run.soundPath;
    int64_t channel = 1;
    if (!readRecordingChoice(parsed, recording, error) ||
        !readInteger(parsed, "--channel", 1, 1024, channel, error)) {
        return fail(error);
    }
    recording.channel = static_cast<int>(channel);
    if (parsed.values.count("--rate") && !readRate(parsed, recording.stationRate, error)) {
        return fail(error);
    }
    if (run.soundPath == "-") run.soundPath = "standard input";
    SoundFileReader reader;
    if (!reader.open(recording, error)) return fail(error);
    if (!readReceiveSettings(parsed, reader.rate(), run.settings, error)) return fail(error);
    const int64_t frameLength = run.settings.state.frameLength;
    const int64_t samples = reader.frames() - run.settings.offset;
    if (reader.lengthKnown() && samples < frameLength) {
        return fail(run.soundPath + ": too short for one frame (" +
                    std::to_string(std::max<int64_t>(samples, 0)) + " samples; a frame is " +
                    std::to_string(frameLength) + ")");
    }
    // Ctrl-C stops between frames: every picture written is whole, and the summary says so.
    return run.settings.lock.enabled ? decodeLocked(run, reader) : decodeManually(run, reader);
}
