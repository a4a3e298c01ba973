// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "cli/stream_open_watch.h"
#include "files/frame_files.h"
#include "files/frame_writing_thread.h"
#include "files/sound_file.h"
#include "files/sound_read_ahead.h"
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

std::string picturesWritten(int written) {
    return std::to_string(written) + " picture" + (written == 1 ? "" : "s") +
           " written, each whole";
}

// A read error part way: bad input, with how far the pictures got.
int damaged(const std::string& error, int written) {
    return fail(error + " (" + picturesWritten(written) + ")");
}

// A recording cut short decodes whole up to the cut: a warning, since the pictures are
// fewer than its header promised.
void warnIfCutShort(const SoundFileReader& reader, bool stopped) {
    if (stopped || reader.cutShort().empty()) return;
    std::fprintf(stderr, "kora decode: warning: %s; the pictures before that are whole\n",
                 reader.cutShort().c_str());
}

// A picture that could not be written (a full disk, a folder taken away): a failure while
// running, with how far the pictures got.
int writeFailure(const std::string& error, int written) {
    std::fprintf(stderr, "kora decode: %s (%s)\n", error.c_str(), picturesWritten(written).c_str());
    return kExitFailure;
}

// A read error part way, once the pictures received before it are written; a picture among
// them that could not be written came first, and is the failure told.
int damagedOrUnwritten(const std::string& readError, FrameWritingThread& writer) {
    std::string error;
    if (!writer.finish(error)) return writeFailure(error, writer.written());
    return damaged(readError, writer.written());
}

// A decode stopped before the end of its recording did not do all it was asked: the summary
// says how far it got, the exit status that it failed.
int finished(bool stopped) {
    return stopped ? kExitFailure : kExitOk;
}

void printSummary(const DecodeRun& run, int written, int64_t leftOver, const std::string& tail,
                  bool stopped) {
    if (stopped) std::printf("Stopped. ");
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
    FrameWritingThread writer(run.pictures);
    int64_t leftOver = 0;
    int64_t read = 0;
    bool stopped = true;
    {
        SoundReadAhead ahead(reader, state.frameLength);
        ProgressLine progress(
            "decode",
            reader.lengthKnown()
                ? std::max<int64_t>(0, reader.frames() - run.settings.offset) / state.frameLength
                : 0,
            run.quiet);
        for (size_t which = 0; !stopRequested(); which ^= 1) {
            std::vector<uint8_t>& buffer = inputBuffers[which];
            int64_t got = ahead.next(buffer.data(), error);
            if (got < 0) return damagedOrUnwritten(error, writer);
            read += got;
            if (got < state.frameLength) {
                leftOver = got;
                stopped = false;
                // The short tail overwrote the start of this buffer; it is not decoded.
                break;
            }
            demodulateFrame(arrays, demodulatorSettingsOf(state), buffer.data());
            reconstructRxPicture(picture, arrays.demodBuffer, pictureSettingsOf(state));
            if (!writer.write(paintedRows(picture))) break;
            progress.at(writer.given());
        }
    }
    if (!writer.finish(error)) return writeFailure(error, writer.written());
    if (read == 0 && !stopped) return fail(run.soundPath + ": no sound could be read from it");
    printSummary(run, writer.written(), leftOver, "", stopped);
    warnIfCutShort(reader, stopped);
    return finished(stopped);
}

int decodeLocked(const DecodeRun& run, SoundFileReader& reader) {
    const StationState& state = run.settings.state;
    const LockChoice& choice = run.settings.lock;
    LineLockReceiver receiver(reader.rate(), /*streamStartIsFrameStart=*/true);
    LockSettings settings = choice.settings;
    settings.trims = LevelTrims{state.brightness, state.contrast};
    receiver.setSettings(settings);
    receiver.roll(choice.roll);

    FrameWritingThread writer(run.pictures);
    std::string error;
    auto onFrame = [&](const uint8_t* rows) { writer.write(rows); };
    std::vector<uint8_t> piece(static_cast<size_t>(state.frameLength));
    int64_t leftOver = 0;
    int64_t read = 0;
    bool stopped = true;
    {
        SoundReadAhead ahead(reader, state.frameLength);
        ProgressLine progress(
            "decode", reader.lengthKnown() ? reader.frames() / state.frameLength : 0, run.quiet);
        for (int64_t pieces = 1; !stopRequested() && !writer.failed(); ++pieces) {
            int64_t got = ahead.next(piece.data(), error);
            if (got < 0) {
                // The sound before the damage is whole: what the filters hold of it is laid
                // out, so that a frame it completes is written too.
                receiver.finish(onFrame);
                return damagedOrUnwritten(error, writer);
            }
            read += got;
            if (got > 0) receiver.receive(piece.data(), static_cast<size_t>(got), onFrame);
            if (got < state.frameLength) {
                leftOver = got;
                stopped = false;
                break;
            }
            progress.at(pieces);
        }
        if (!writer.failed()) receiver.finish(onFrame);
    }
    if (!writer.finish(error)) return writeFailure(error, writer.written());
    if (read == 0 && !stopped) return fail(run.soundPath + ": no sound could be read from it");
    printSummary(run, writer.written(), leftOver, lockSummary(&receiver, state.frameLength),
                 stopped);
    warnIfCutShort(reader, stopped);
    return finished(stopped);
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
    bool opened = false;
    if (recording.path == "-") {
        StreamOpenWatch watch("decode");
        opened = reader.open(recording, error);
    } else {
        opened = reader.open(recording, error);
    }
    if (!opened) return fail(error);
    if (!readReceiveSettings(parsed, reader.rate(), run.settings, error)) return fail(error);
    const int64_t frameLength = run.settings.state.frameLength;
    const int64_t samples = reader.frames() - run.settings.offset;
    if (reader.lengthKnown() && samples < frameLength) {
        return fail(run.soundPath + ": too short for one frame (" +
                    std::to_string(std::max<int64_t>(samples, 0)) + " samples; a frame is " +
                    std::to_string(frameLength) + ")");
    }
    // Ctrl-C stops between frames: every picture written is whole, the summary says so, and
    // the exit status tells a stopped decode from a finished one.
    return run.settings.lock.enabled ? decodeLocked(run, reader) : decodeManually(run, reader);
}
