// kora decode: a recorded sound file is received frame by frame as the station would receive
// it live, and each frame's picture is written to a folder.
#include <unistd.h>

#include <array>
#include <cstdio>

#include "app/cli/commands.h"
#include "app/cli/frame_files.h"
#include "app/cli/options.h"
#include "app/cli/picture_settings.h"
#include "app/cli/sound_file.h"
#include "audio/audio_streaming.h"
#include "rx/demodulator.h"
#include "rx/rx_picture.h"

namespace {

int fail(const std::string& message) {
    return usageFailure("decode", message);
}

}  // namespace

int runDecode(const CommandArgs& args) {
    ParsedOptions parsed;
    std::string error;
    std::vector<OptionSpec> specs = pictureSettingOptions();
    specs.push_back({"-o"});
    specs.push_back({"--offset"});
    if (!parseOptions(args, specs, parsed, error)) return fail(error);
    if (parsed.positional.size() != 1)
        return fail("give exactly one SOUND file (kora decode --help)");
    if (!parsed.values.count("-o")) return fail("give the folder for the pictures with -o DIR");
    const std::string& soundPath = parsed.positional[0];
    const std::string& folder = parsed.values["-o"];
    int64_t offset = 0;
    if (!readInteger(parsed, "--offset", 0, INT64_MAX, offset, error)) return fail(error);
    if (!checkOutputFolder(folder, error)) return fail(error);

    SoundFileReader reader;
    if (!reader.open(soundPath, error)) return fail(error);
    StationState state;
    if (!readPictureSettings(parsed, reader.rate(), state, error)) return fail(error);
    if (!reader.skip(offset, error)) return fail(error);

    // Each frame goes into the input buffers as a live recording would: alternately A and B,
    // samples 0..frameLength-1, the sample at frameLength keeping what that buffer held.
    std::array<std::vector<uint8_t>, 2> inputBuffers{std::vector<uint8_t>(kInputBufferBytes, 0),
                                                     std::vector<uint8_t>(kInputBufferBytes, 0)};
    DemodulatorArrays arrays;
    RxPicture picture;
    FrameFileWriter writer(folder);
    const bool showProgress = isatty(STDERR_FILENO);
    const int64_t expectedFrames =
        std::max<int64_t>(0, reader.frames() - offset) / state.frameLength;
    int64_t leftOver = 0;
    for (size_t which = 0;; which ^= 1) {
        std::vector<uint8_t>& buffer = inputBuffers[which];
        int64_t got = reader.readFirstChannel(buffer.data(), state.frameLength, error);
        if (got < 0) return fail(error);
        if (got < state.frameLength) {
            leftOver = got;
            // The short tail overwrote the start of this buffer; it is not decoded.
            break;
        }
        state.inputSelect = which == 0 ? +1 : -1;
        demodulateFrame(arrays, state, buffer.data());
        reconstructRxPicture(picture, arrays.demodBuffer, state);
        if (!writer.write(paintedRows(picture), error)) {
            std::fprintf(stderr, "kora decode: %s\n", error.c_str());
            return kExitFailure;
        }
        if (showProgress && (writer.written() % 25 == 0 || writer.written() == expectedFrames)) {
            std::fprintf(stderr, "\rframe %d of %lld", writer.written(),
                         static_cast<long long>(expectedFrames));
        }
    }
    if (showProgress && writer.written() > 0) std::fputc('\n', stderr);
    std::printf("Decoded %d frame%s of %d samples from %s into %s (%lld samples left over)\n",
                writer.written(), writer.written() == 1 ? "" : "s", state.frameLength,
                soundPath.c_str(), folder.c_str(), static_cast<long long>(leftOver));
    return kExitOk;
}
