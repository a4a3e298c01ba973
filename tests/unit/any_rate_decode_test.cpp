// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings at any rate, on any channel, from a file or a pipe, come back as the picture sent;
// encode writes at any rate, and by default exactly the station's own samples.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <optional>

#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tx/synthesis.h"

namespace {

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<short> interleaved;
};

Recording readRecording(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    Recording recording{info.samplerate, info.channels,
                        std::vector<short>(static_cast<size_t>(info.frames * info.channels))};
    sf_readf_short(file, recording.interleaved.data(), info.frames);
    sf_close(file);
    return recording;
}

std::vector<short> channelOf(const Recording& recording, int channel) {
    std::vector<short> samples;
    for (size_t i = channel; i < recording.interleaved.size(); i += recording.channels) {
        samples.push_back(recording.interleaved[i]);
    }
    return samples;
}

void writeRecording(const std::string& path, const Recording& recording) {
    SF_INFO info{};
    info.samplerate = recording.rate;
    info.channels = recording.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_short(file, recording.interleaved.data(),
                    static_cast<sf_count_t>(recording.interleaved.size()) / recording.channels);
    sf_close(file);
}

// The samples six times as dense, by windowed-sinc interpolation: the recording a sound card at
// 48000 samples per second makes of a signal played at 8000, made independently of kora.
std::vector<short> sixTimesDenser(const std::vector<short>& samples) {
    constexpr int kFactor = 6;
    constexpr int kReach = 24;
    std::vector<short> dense(samples.size() * kFactor);
    for (size_t m = 0; m < dense.size(); ++m) {
        const double t = static_cast<double>(m) / kFactor;
        const long centre = static_cast<long>(t);
        double sum = 0;
        for (long n = centre - kReach; n <= centre + kReach; ++n) {
            if (n < 0 || n >= static_cast<long>(samples.size())) continue;
            const double x = t - n;
            const double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
            const double window = 0.5 + 0.5 * std::cos(M_PI * x / (kReach + 1));
            sum += samples[n] * sinc * window;
        }
        dense[m] = static_cast<short>(std::lround(std::clamp(sum, -32768.0, 32767.0)));
    }
    return dense;
}

std::string bytesOf(const std::vector<short>& samples) {
    std::string bytes;
    for (short s : samples) {
        bytes.push_back(static_cast<char>(s & 0xff));
        bytes.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    return bytes;
}

class AnyRateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeTestPicture(picture);
        CommandResult encoded = runKora({"encode", picture, "-o", sound, "--frames", "3"});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        std::string error;
        ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
        signal = channelOf(readRecording(sound), 0);
        ASSERT_EQ(signal.size(), 3u * kFrameSamples);
    }

    std::string encodeAt(const std::vector<std::string>& options) {
        const std::string path = folder.file("encoded-" + std::to_string(++made) + ".wav");
        std::vector<std::string> args = {"encode", picture, "-o", path, "--frames", "3"};
        args.insert(args.end(), options.begin(), options.end());
        CommandResult encoded = runKora(args);
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        return path;
    }

    // Decodes with the options (and standard input) and checks that the middle picture is the
    // one sent, framed as it was sent.
    void expectPictureBack(const std::string& input, const std::vector<std::string>& options,
                           const std::optional<std::string>& standardInput = std::nullopt) {
        const std::string pictures = folder.file("pictures-" + std::to_string(++made));
        std::vector<std::string> args = {"decode", input, "-o", pictures};
        args.insert(args.end(), options.begin(), options.end());
        CommandResult decoded = runKora(args, {}, standardInput);
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        const picture_match::GreyPicture shown =
            picture_match::readBmpGrey(pictures + "/frame-00002.bmp");
        // The manual chain's frames start where the recording does, so its pictures stand as
        // far round as the signal is late; the lock frames them as they were sent.
        const bool manual = std::find(args.begin(), args.end(), "off") != args.end();
        if (manual) {
            EXPECT_GE(picture_match::alignedCorrelation(shown, sent), 0.9) << decoded.out;
        } else {
            EXPECT_GE(picture_match::shownCorrelation(shown, sent, false), 0.95) << decoded.out;
        }
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string sound = folder.file("picture.wav");
    TxPicture sent;
    std::vector<short> signal;
    int made = 0;
};

}  // namespace

TEST_F(AnyRateTest, ResampledRecordingsComeBackAsThePicture) {
    // The signal at 48000 on the second channel of a stereo recording, the first one silent.
    Recording secondChannel{48000, 2, {}};
    for (short s : sixTimesDenser(signal))
        secondChannel.interleaved.insert(secondChannel.interleaved.end(), {0, s});
    const std::string onSecond = folder.file("second-channel.wav");
    writeRecording(onSecond, secondChannel);

    struct Case {
        std::string name;
        std::string recording;
        std::vector<std::string> decodeOptions;
    };
    const std::vector<Case> cases = {
        {"44100 from encode", encodeAt({"--out-rate", "44100"}), {}},
        {"48000 from encode", encodeAt({"--out-rate", "48000"}), {}},
        {"a station at 11025 recorded at 48000",
         encodeAt({"--rate", "11025", "--out-rate", "48000"}),
         {"--rate", "11025"}},
        {"48000 on the second channel", onSecond, {"--channel", "2"}},
        {"22050 without the lock", encodeAt({"--out-rate", "22050"}), {"--lock", "off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPictureBack(c.recording, c.decodeOptions);
    }

    // The first channel, silent, is what is read unless another is asked for.
    const std::string silent = folder.file("silent");
    CommandResult decoded = runKora({"decode", onSecond, "-o", silent});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_NE(decoded.out.find("Decoded 0 frames"), std::string::npos) << decoded.out;
}

// Through a pipe, as from an SDR program: headerless samples described on the command line, or
// a WAV stream, read to their end with no length known beforehand.
TEST_F(AnyRateTest, PipedRecordingsComeBackAsThePicture) {
    const std::vector<short> dense = sixTimesDenser(signal);
    std::vector<short> denseStereo;
    for (short s : dense) denseStereo.insert(denseStereo.end(), {s, static_cast<short>(-s)});
    std::string unsignedBytes;
    for (short s : signal) unsignedBytes.push_back(static_cast<char>((s >> 8) + 128));
    const std::string wavStream = folder.file("stream.wav");
    writeRecording(wavStream, Recording{48000, 1, dense});
    const std::vector<uint8_t> wavBytes = readFileBytes(wavStream);

    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::string input;
    };
    const std::vector<Case> cases = {
        {"raw 16-bit at 48000", {"--raw-rate", "48000"}, bytesOf(dense)},
        {"raw 16-bit stereo at 48000",
         {"--raw-rate", "48000", "--channels", "2"},
         bytesOf(denseStereo)},
        {"raw unsigned 8-bit at 8000", {"--raw-rate", "8000", "--raw-format", "u8"}, unsignedBytes},
        {"a WAV stream at 48000", {}, std::string(wavBytes.begin(), wavBytes.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPictureBack("-", c.options, c.input);
    }
}

// Float recordings at the station's own rates, read without a rate change, hold levels where
// the 16-bit ones hold samples: they come back as the picture too, from a file or a pipe.
TEST_F(AnyRateTest, FloatRecordingsAtTheStationsRatesComeBackAsThePicture) {
    auto levelsOf = [](const std::vector<short>& samples) {
        std::vector<float> levels;
        for (short s : samples) levels.push_back(static_cast<float>(s) / 32768.0f);
        return levels;
    };
    auto writeLevels = [&](const std::string& name, int rate, int format,
                           const std::vector<short>& samples) {
        const std::string path = folder.file(name);
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        const std::vector<float> levels = levelsOf(samples);
        sf_writef_float(file, levels.data(), static_cast<sf_count_t>(levels.size()));
        sf_close(file);
        return path;
    };
    const std::vector<short> atHighRate =
        channelOf(readRecording(encodeAt({"--rate", "11025"})), 0);
    const std::vector<float> rawLevels = levelsOf(signal);
    const std::string rawBytes(reinterpret_cast<const char*>(rawLevels.data()),
                               rawLevels.size() * sizeof(float));
    struct Case {
        std::string name;
        std::string recording;
        std::vector<std::string> decodeOptions;
        std::optional<std::string> standardInput;
    };
    const std::vector<Case> cases = {
        {"32-bit float WAV at 8000",
         writeLevels("float.wav", 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, signal),
         {},
         std::nullopt},
        {"64-bit float WAV at 8000",
         writeLevels("double.wav", 8000, SF_FORMAT_WAV | SF_FORMAT_DOUBLE, signal),
         {"--lock", "off"},
         std::nullopt},
        {"float AU at 11025",
         writeLevels("float.au", 11025, SF_FORMAT_AU | SF_FORMAT_FLOAT, atHighRate),
         {},
         std::nullopt},
        {"raw f32le at 8000 through a pipe",
         "-",
         {"--raw-rate", "8000", "--raw-format", "f32le"},
         rawBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPictureBack(c.recording, c.decodeOptions, c.standardInput);
    }
}

// Without --out-rate encode writes the station's samples exactly; with it, the same signal at
// the other rate, its right channel silent.
TEST_F(AnyRateTest, EncodeWritesTheStationsSamplesOrTheSameSignalAtAnotherRate) {
    std::vector<int16_t> frame(2 * kFrameSamples, 0);
    synthesiseFrame(sent, kLowRate, frame.data());
    for (size_t n = 0; n < signal.size(); ++n) {
        ASSERT_EQ(signal[n], frame[2 * (n % kFrameSamples)]) << "sample " << n;
    }
    EXPECT_EQ(readFileBytes(encodeAt({"--out-rate", "8000"})), readFileBytes(sound));

    const Recording dense = readRecording(encodeAt({"--out-rate", "48000"}));
    ASSERT_EQ(dense.rate, 48000);
    ASSERT_EQ(dense.interleaved.size(), 2 * 6 * signal.size());
    const std::vector<short> left = channelOf(dense, 0);
    const std::vector<short> right = channelOf(dense, 1);
    EXPECT_EQ(std::count(right.begin(), right.end(), 0), static_cast<long>(right.size()));
    // Against the interpolation made here, away from the ends where the filters start up.
    const std::vector<short> expected = sixTimesDenser(signal);
    std::vector<double> a(left.begin() + 600, left.end() - 600);
    std::vector<double> b(expected.begin() + 600, expected.end() - 600);
    EXPECT_GE(picture_match::normalisedCorrelation(a, b), 0.999);
}
