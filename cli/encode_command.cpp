// SPDX-License-Identifier: GPL-3.0-or-later
// kora encode: a picture, or a video frame by frame, becomes a WAV of the frames the station
// transmits for it.
#include <QImageReader>
#include <cstdio>
#include <memory>

#include "adapters/gst/video_file_frames.h"
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/identification_options.h"
#include "cli/options.h"
#include "cli/receive_settings.h"
#include "cli/transmit_options.h"
#include "files/picture_loading.h"
#include "files/sound_file.h"
#include "files/transmit_picture.h"
#include "headless/progress_line.h"
#include "headless/stop_signal.h"
#include "rx/picture_file.h"
#include "tx/morse_identification.h"
#include "tx/synthesis.h"

namespace {

// Checks the options, loads a picture or opens a video, then synthesises transmitted frames and
// appends them one by one to a stereo WAV. A picture is synthesised once and the same samples are
// appended for each frame, while a video refills the picture and the samples on every turn of the
// loop. Morse, when asked for, follows the last frame, and the writer's finish has to succeed
// before the summary is printed.
constexpr int64_t kMaxFrames = 100000;

int fail(const std::string& message) {
    return usageFailure("encode", message);
}

}  // namespace

int runEncode(const CommandArgs& args) {
    ParsedOptions parsed;
    std::string error;
    std::vector<OptionSpec> specs = {{"-o"},       {"--rate"}, {"--out-rate"},
                                     {"--frames"}, {"--fit"},  quietOption()};
    for (const OptionSpec& spec : identificationOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : captionOptions()) specs.push_back(spec);
    if (!parseOptions(args, specs, parsed, error)) return fail(error);
    if (parsed.positional.size() != 1) return fail("give exactly one IMAGE (kora encode --help)");
    if (!parsed.values.count("-o")) return fail("give the sound file to write with -o OUT.wav");
    int32_t rate = kLowRate;
    int64_t frames = 1;
    if (!readRate(parsed, rate, error) ||
        !readInteger(parsed, "--frames", 1, kMaxFrames, frames, error)) {
        return fail(error);
    }
    // Starts at the transmission rate, so without --out-rate the two rates are equal and the
    // summary leaves out its second rate.
    int64_t fileRate = rate;
    if (!readInteger(parsed, "--out-rate", kLowRate, kMaxFileRate, fileRate, error))
        return fail(error);

    PictureFit fit = PictureFit::pad;
    IdentificationSettings identity;
    if (!readPictureFit(parsed, fit, error) || !readIdentification(parsed, identity, error))
        return fail(error);
    const std::string& input = parsed.positional[0];
    if (!checkReadableFile(input, error)) return fail(error);
    // A picture is sent in every frame; a video gives each frame the picture it shows at the
    // frame's start, and by default as many frames as it lasts.
    TxPicture picture;
    // Stays null for a picture; the loop and the progress line tell the two kinds of input apart
    // by it.
    std::unique_ptr<VideoFileFrames> video;
    // The picture reader is asked first, so a file it can read is sent as a still and never tried
    // as a video.
    if (QImageReader(QString::fromStdString(input)).canRead()) {
        BottomUpImage image;
        std::string warning;
        if (!loadTransmitImage(input, fit, image, error, &warning)) return fail(error);
        if (!warning.empty()) std::fprintf(stderr, "kora encode: warning: %s\n", warning.c_str());
        BottomUpImage composed;
        composeHandedPicture(image, identity.caption, composed);
        transmitPictureOf(composed, picture);
    } else {
        video = VideoFileFrames::open(input, error);
        if (!video) return fail(input + ": neither a picture nor a video (" + error + ")");
        // With no count given, the video's own end stops the loop, and kMaxFrames is only the
        // ceiling for a very long one.
        if (!parsed.has("--frames")) frames = kMaxFrames;
    }
    // Two channels interleaved, hence twice kFrameSamples values; append counts sample pairs, not
    // values.
    std::vector<int16_t> frame(kFrameSamples * 2, 0);
    // For a picture this is the only synthesis. For a video the loop overwrites these samples
    // before the first append.
    synthesiseFrame(picture, rate, frame.data());

    const std::string& out = parsed.values["-o"];
    if (!checkOutputFile(out, error)) return fail(error);
    // The options were good: from here a file that cannot be written is a failure while
    // running. Frames are written one at a time, and Ctrl-C stops between them with nothing
    // left behind.
    StereoWavWriter writer;
    // A failed open leaves written false, which skips the loop, the Morse and finish, so its error
    // is the one reported at the end.
    bool written = writer.open(out, rate, static_cast<int>(fileRate), error);
    int64_t encoded = 0;
    // A video's length is not known before its frames run out.
    ProgressLine progress("encode", video && !parsed.has("--frames") ? 0 : frames,
                          parsed.has("--quiet"));
    for (; written && encoded < frames; ++encoded) {
        progress.at(encoded);
        if (stopRequested()) {
            progress.clear();
            std::fprintf(stderr, "kora encode: stopped; %s was not written\n", out.c_str());
            return kExitFailure;
        }
        if (video) {
            QImage shown;
            // Seconds into the video, worked out from the frame index instead of summed, so
            // rounding does not build up over a long file. The cast comes first to keep the
            // division from dropping fractions of a second.
            const double start = static_cast<double>(encoded) * kFrameSamples / rate;
            if (!video->frameAt(start, shown, error)) {
                // No picture and no error text means the video has run out. The break skips the
                // increment, so encoded counts just the frames appended.
                if (error.empty()) break;
                progress.clear();
                std::fprintf(stderr, "kora encode: %s: %s\n", input.c_str(), error.c_str());
                return kExitFailure;
            }
            BottomUpImage image;
            composeTransmitPicture(shown, fit, identity.caption, image);
            transmitPictureOf(image, picture);
            synthesiseFrame(picture, rate, frame.data());
        }
        written = writer.append(frame.data(), kFrameSamples, error);
    }
    if (written && identity.morseAfterLastFrame) {
        const std::vector<int16_t> morse =
            morseIdentification(identity.callsign, identity.morse, rate);
        // The Morse is interleaved stereo too: 8000 values are 4000 sample pairs. It comes on top
        // of the --frames count.
        written = writer.append(morse.data(), static_cast<int64_t>(morse.size() / 2), error);
    }
    progress.clear();
    // finish is not called after a failed write, so error still holds the first failure.
    if (!written || !writer.finish(error)) {
        std::fprintf(stderr, "kora encode: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("Encoded %lld frame%s of %s at %d samples/s into %s",
                static_cast<long long>(encoded), encoded == 1 ? "" : "s", input.c_str(), rate,
                out.c_str());
    if (fileRate != rate) std::printf(" at %lld samples/s", static_cast<long long>(fileRate));
    if (identity.morseAfterLastFrame) std::printf(", then %s in Morse", identity.callsign.c_str());
    std::printf("\n");
    return kExitOk;
}
