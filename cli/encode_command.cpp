// kora encode: a picture becomes a WAV of the frames the station transmits for it.
#include <cstdio>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/receive_settings.h"
#include "cli/transmit_options.h"
#include "files/picture_loading.h"
#include "files/sound_file.h"
#include "headless/stop_signal.h"
#include "tx/synthesis.h"

namespace {

int fail(const std::string& message) {
    return usageFailure("encode", message);
}

}  // namespace

int runEncode(const CommandArgs& args) {
    ParsedOptions parsed;
    std::string error;
    if (!parseOptions(args, {{"-o"}, {"--rate"}, {"--out-rate"}, {"--frames"}, {"--fit"}}, parsed,
                      error))
        return fail(error);
    if (parsed.positional.size() != 1) return fail("give exactly one IMAGE (kora encode --help)");
    if (!parsed.values.count("-o")) return fail("give the sound file to write with -o OUT.wav");
    int32_t rate = kLowRate;
    int64_t frames = 1;
    if (!readRate(parsed, rate, error) ||
        !readInteger(parsed, "--frames", 1, 100000, frames, error)) {
        return fail(error);
    }
    int64_t fileRate = rate;
    if (!readInteger(parsed, "--out-rate", kLowRate, kMaxFileRate, fileRate, error))
        return fail(error);

    PictureFit fit = PictureFit::pad;
    if (!readPictureFit(parsed, fit, error)) return fail(error);
    BottomUpImage image;
    std::string warning;
    if (!loadTransmitImage(parsed.positional[0], fit, image, error, &warning)) return fail(error);
    if (!warning.empty()) std::fprintf(stderr, "kora encode: warning: %s\n", warning.c_str());
    TxPicture picture;
    transmitPictureOf(image, picture);

    std::vector<int16_t> frame(kFrameSamples * 2, 0);
    synthesiseFrame(picture, rate, frame.data());

    const std::string& out = parsed.values["-o"];
    if (!checkOutputFile(out, error)) return fail(error);
    // The options were good: from here a file that cannot be written is a failure while
    // running. Frames are written one at a time, and Ctrl-C stops between them with nothing
    // left behind.
    StereoWavWriter writer;
    bool written = writer.open(out, rate, static_cast<int>(fileRate), error);
    for (int64_t i = 0; written && i < frames; ++i) {
        if (stopRequested()) {
            std::fprintf(stderr, "kora encode: stopped; %s was not written\n", out.c_str());
            return kExitFailure;
        }
        written = writer.append(frame.data(), kFrameSamples, error);
    }
    if (!written || !writer.finish(error)) {
        std::fprintf(stderr, "kora encode: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("Encoded %lld frame%s of %s at %d samples/s into %s",
                static_cast<long long>(frames), frames == 1 ? "" : "s",
                parsed.positional[0].c_str(), rate, out.c_str());
    if (fileRate != rate) std::printf(" at %lld samples/s", static_cast<long long>(fileRate));
    std::printf("\n");
    return kExitOk;
}
