// SPDX-License-Identifier: GPL-3.0-or-later
// kora decode with the receiver lock, from the outside: a recording of the test picture comes
// out framed and straight without any setting, --roll moves it by whole lines, and --lock off
// is the manual chain exactly as the station runs it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cstdlib>

#include "rx/demodulator.h"
#include "rx/picture_file.h"
#include "rx/rx_picture.h"
#include "station/audio_streaming.h"
#include "station/station_state.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/lock_summary_text.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

constexpr size_t kHeaderBytes = 54;
constexpr size_t kLineBytes = 2 * 288;

std::string framePath(const std::string& folder, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.bmp", number);
    return folder + name;
}

// Screen line `line` (0 at the bottom) of a picture file: its two rows of pixels.
std::vector<uint8_t> lineOf(const std::vector<uint8_t>& file, int line) {
    const auto start = file.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + line * kLineBytes);
    return {start, start + static_cast<std::ptrdiff_t>(kLineBytes)};
}

// The first channel of a 16-bit recording as the station's 8-bit input takes it.
std::vector<uint8_t> recordedSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<short> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < frames.size(); i += info.channels) {
        samples.push_back(static_cast<uint8_t>((frames[i] >> 8) + 128));
    }
    return samples;
}

class LockedDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeTestPicture(picture);
        CommandResult encoded = runKora({"encode", picture, "-o", sound, "--frames", "3"});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        std::string error;
        ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    }

    // Decodes into a new folder with the extra options; the folder's path.
    std::string decode(const std::string& name, const std::vector<std::string>& options,
                       CommandResult& result) const {
        const std::string pictures = folder.subfolder(name);
        std::vector<std::string> args = {"decode", sound, "-o", pictures};
        args.insert(args.end(), options.begin(), options.end());
        result = runKora(args);
        return pictures;
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string sound = folder.file("picture.wav");
    TxPicture sent;
};

TEST_F(LockedDecodeTest, TheLockFramesThePictureByItself) {
    CommandResult result;
    const std::string pictures = decode("locked", {}, result);
    ASSERT_EQ(result.status, 0) << result.err;

    int decoded = 0;
    ASSERT_EQ(std::sscanf(result.out.c_str(), "Decoded %d frame", &decoded), 1) << result.out;
    EXPECT_EQ(decoded, 3);
    EXPECT_NE(result.out.find(" of 5760 samples "), std::string::npos) << result.out;
    EXPECT_EQ(countFiles(pictures, ".bmp"), decoded);
    const std::optional<LockSummaryText> lock = readLockSummary(result.out);
    ASSERT_TRUE(lock) << result.out;
    EXPECT_EQ(lock->frame, 1);
    EXPECT_EQ(lock->throughFades, 0);
    // Framed from the start, and by the third frame from the signal's own frame mark.
    EXPECT_EQ(lock->framedBy, "the signal's frame mark") << result.out;
    // The recording was made at exactly the nominal rate.
    EXPECT_LT(std::abs(lock->clockPpm), 100) << result.out;

    // Shown as sent, with no roll, from the first picture on.
    for (int n = 1; n <= decoded; ++n) {
        const picture_match::GreyPicture shown = picture_match::readBmpGrey(framePath(pictures, n));
        EXPECT_GE(picture_match::shownCorrelation(shown, sent, false), 0.95) << "picture " << n;
    }
    const picture_match::GreyPicture first = picture_match::readBmpGrey(framePath(pictures, 1));
    double sync = 0;
    double shown = 0;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 93; x <= 95; ++x) sync += first.at(x, y) / (3.0 * first.height);
        for (int x = 8; x < 85; ++x) shown += first.at(x, y) / (77.0 * first.height);
    }
    EXPECT_LT(sync, 20);
    EXPECT_GT(shown, 60);
}

TEST_F(LockedDecodeTest, RollMovesThePictureUpByWholeLines) {
    CommandResult result;
    const std::string still = decode("still", {}, result);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string rolled = decode("rolled", {"--roll", "10"}, result);
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(countFiles(still, ".bmp"), 3);
    ASSERT_EQ(countFiles(rolled, ".bmp"), 2);
    std::vector<std::vector<uint8_t>> stills;
    for (int n = 1; n <= 3; ++n) stills.push_back(readFileBytes(framePath(still, n)));
    const std::vector<uint8_t> rolled1 = readFileBytes(framePath(rolled, 1));
    const std::vector<uint8_t> rolled2 = readFileBytes(framePath(rolled, 2));

    // A picture is done when its top line is laid: rolled, that is line 49 of the frame, and
    // only once 60 lines are on the screen, so the first comes in the second frame; its ten
    // lines below are the end of the frame before.
    for (size_t n = 0; n < 2; ++n) {
        const std::vector<uint8_t>& shown = n == 0 ? rolled1 : rolled2;
        for (int line = 10; line < 60; ++line) {
            EXPECT_EQ(lineOf(shown, line), lineOf(stills[n + 1], line - 10)) << "line " << line;
        }
        for (int line = 0; line < 10; ++line) {
            EXPECT_EQ(lineOf(shown, line), lineOf(stills[n], line + 50)) << "line " << line;
        }
    }

    // Any roll is taken modulo the 60 lines.
    for (const char* same : {"70", "-50", "-110"}) {
        const std::string other = decode(std::string("roll") + same, {"--roll", same}, result);
        ASSERT_EQ(result.status, 0) << same << ": " << result.err;
        EXPECT_EQ(readFileBytes(framePath(other, 2)), rolled2) << "--roll " << same;
    }
}

TEST_F(LockedDecodeTest, LockOffIsTheManualChainByteForByte) {
    const std::vector<uint8_t> samples = recordedSamples(sound);
    ASSERT_EQ(samples.size(), 3u * 5760);
    struct Case {
        std::vector<std::string> options;
        int32_t frameLength;
        int32_t slant;
        size_t offset;
    };
    const std::vector<Case> cases = {
        {{"--lock", "off"}, 5760, 863, 0},
        {{"--lock", "off", "--slant", "864", "--offset", "100", "--frame-length", "5700"},
         5700,
         864,
         100},
    };
    for (const Case& c : cases) {
        CommandResult result;
        const std::string pictures = decode("manual" + std::to_string(c.offset), c.options, result);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("lock"), std::string::npos) << result.out;

        StationState state;
        applyStartValues(state);
        state.frameLength = c.frameLength;
        state.slant = c.slant;
        state.brightness = kInitialBrightness;
        state.contrast = kInitialContrast;
        state.ncoFrequency = kInitialNcoFrequency;
        state.lowPassCutoff = kDefaultLowPassCutoff;
        state.lineCount = kInitialLineCount;
        std::array<std::vector<uint8_t>, 2> buffers{std::vector<uint8_t>(kInputBufferBytes, 0),
                                                    std::vector<uint8_t>(kInputBufferBytes, 0)};
        DemodulatorArrays arrays;
        RxPicture received;
        int frames = 0;
        for (size_t at = c.offset; at + c.frameLength <= samples.size(); at += c.frameLength) {
            std::vector<uint8_t>& buffer = buffers[frames % 2];
            std::copy(samples.begin() + at, samples.begin() + at + c.frameLength, buffer.begin());
            demodulateFrame(arrays, demodulatorSettingsOf(state), buffer.data());
            reconstructRxPicture(received, arrays.demodBuffer, pictureSettingsOf(state));
            ++frames;
            EXPECT_EQ(readFileBytes(framePath(pictures, frames)),
                      encodePictureFile(96, kRxShownRows, kRxRowBytes, paintedRows(received)))
                << "frame " << frames << " of " << result.out;
        }
        EXPECT_EQ(countFiles(pictures, ".bmp"), frames);
    }
}

// A recording that opens with a few milliseconds of silence, as a sound server's first buffer
// often does, locks as soon as one without: within two frames, and framed by the signal's start.
TEST_F(LockedDecodeTest, AStartAfterShortSilenceLocksWithinTwoFrames) {
    for (const int32_t rate : {8000, 11025}) {
        const std::string sent11 = folder.file("rate" + std::to_string(rate) + ".wav");
        CommandResult encoded = runKora(
            {"encode", picture, "-o", sent11, "--frames", "4", "--rate", std::to_string(rate)});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        const std::vector<uint8_t> samples = recordedSamples(sent11);
        for (const int silence : {0, 20, 41, 42, 60, 81, 100, 200}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(silence) + " samples");
            std::vector<short> padded(static_cast<size_t>(silence), 0);
            for (uint8_t sample : samples)
                padded.push_back(static_cast<short>((sample - 128) * 256));
            const std::string late =
                folder.file("late" + std::to_string(rate) + "-" + std::to_string(silence) + ".wav");
            SF_INFO info{};
            info.samplerate = rate;
            info.channels = 1;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            SNDFILE* file = sf_open(late.c_str(), SFM_WRITE, &info);
            ASSERT_NE(file, nullptr);
            sf_writef_short(file, padded.data(), static_cast<sf_count_t>(padded.size()));
            sf_close(file);

            const std::string pictures =
                folder.subfolder("late" + std::to_string(rate) + "-" + std::to_string(silence));
            const CommandResult result =
                runKora({"decode", late, "-o", pictures, "--rate", std::to_string(rate)});
            ASSERT_EQ(result.status, 0) << result.err;
            const std::optional<LockSummaryText> lock = readLockSummary(result.out);
            ASSERT_TRUE(lock) << result.out;
            EXPECT_LE(lock->frame, 2) << result.out;
            EXPECT_GE(countFiles(pictures, ".bmp"), 3) << result.out;
            for (int n = 1; n <= countFiles(pictures, ".bmp"); ++n) {
                const picture_match::GreyPicture shown =
                    picture_match::readBmpGrey(framePath(pictures, n));
                EXPECT_GE(picture_match::shownCorrelation(shown, sent, false), 0.9)
                    << "picture " << n;
            }
        }
    }
}

}  // namespace
