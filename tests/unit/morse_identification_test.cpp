// SPDX-License-Identifier: GPL-3.0-or-later
// The identification in Morse after the last frame, from the outside: the encoded file is
// decoded by a tone decoder of its own (the tone's envelope, its marks and spaces measured in
// dots, a Morse table) back to the callsign, at either rate, speed and tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/kora_process.h"
#include "tests/support/morse_listener.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

constexpr int kFrameSamples = 5760;
using morse_listener::decodeMorse;
using morse_listener::Heard;

class MorseIdentificationTest : public ::testing::Test {
  protected:
    void SetUp() override { writeTestPicture(picture); }

    CommandResult encode(const std::string& out, const std::vector<std::string>& options) {
        std::vector<std::string> args = {"encode", picture, "-o", out, "--frames", "2"};
        args.insert(args.end(), options.begin(), options.end());
        return runKora(args);
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
};

}  // namespace

TEST_F(MorseIdentificationTest, TheCallsignDecodesAfterTheUnchangedFrames) {
    struct Case {
        std::string callsign;
        int rate;
        int wpm;  // 0: the default
        int tone;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"K1ABC", 8000, 0, 0, "K1ABC"},
        {"DL2XYZ/P", 11025, 0, 0, "DL2XYZ/P"},
        {"vk3/g4abc", 8000, 12, 600, "VK3/G4ABC"},
        {"9A1A", 11025, 35, 1000, "9A1A"},
        {"W1AW/0", 8000, 25, 700, "W1AW/0"},
        {"5B4Q", 11025, 8, 450, "5B4Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callsign + " at " + std::to_string(c.rate));
        // The frames as they are sent without the identification.
        const std::string plain = folder.file("plain.wav");
        ASSERT_EQ(
            encode(plain, {"--rate", std::to_string(c.rate), "--callsign", c.callsign}).status, 0);
        const std::vector<short> plainFrames = readFirstChannel(plain);
        ASSERT_EQ(plainFrames.size(), 2u * kFrameSamples);
        const std::string out = folder.file("id.wav");
        std::vector<std::string> options = {"--rate", std::to_string(c.rate), "--callsign",
                                            c.callsign, "--cw-id"};
        if (c.wpm) options.insert(options.end(), {"--cw-wpm", std::to_string(c.wpm)});
        if (c.tone) options.insert(options.end(), {"--cw-tone", std::to_string(c.tone)});
        const CommandResult result = encode(out, options);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<short> samples = readFirstChannel(out);
        ASSERT_GT(samples.size(), 2u * kFrameSamples);
        const std::vector<short> frames(samples.begin(), samples.begin() + 2 * kFrameSamples);
        EXPECT_EQ(frames, plainFrames);

        const std::vector<short> morse(samples.begin() + 2 * kFrameSamples, samples.end());
        const double dot = 1.2 / (c.wpm ? c.wpm : 20);
        // A word's pause of silence keeps the tone apart from the last frame.
        const auto firstTone =
            std::find_if(morse.begin(), morse.end(), [](short s) { return std::abs(s) > 100; });
        EXPECT_NEAR(static_cast<double>(firstTone - morse.begin()) / c.rate, 7 * dot, 0.004);

        const Heard heard = decodeMorse(morse, c.rate, c.tone ? c.tone : 800);
        EXPECT_EQ(heard.text, c.expected);
        // PARIS timing: marks of one and three dots, spaces of one and three dots.
        for (double mark : heard.marks) {
            EXPECT_NEAR(mark, std::round(mark / dot) * dot, 0.002);
            EXPECT_TRUE(std::round(mark / dot) == 1 || std::round(mark / dot) == 3);
        }
        for (double space : heard.spaces) {
            EXPECT_NEAR(space, std::round(space / dot) * dot, 0.002);
            EXPECT_TRUE(std::round(space / dot) == 1 || std::round(space / dot) == 3);
        }
        // Listening 400 Hz off the tone hears nothing.
        EXPECT_EQ(decodeMorse(morse, c.rate, (c.tone ? c.tone : 800) + 400).text, "");
    }
}

// The key is shaped: the tone swells over a few milliseconds instead of starting at full
// strength, so that it does not click.
TEST_F(MorseIdentificationTest, EachMarkRisesAndFallsSmoothly) {
    for (int rate : {8000, 11025}) {
        const std::string out = folder.file("e.wav");
        ASSERT_EQ(
            encode(out, {"--rate", std::to_string(rate), "--callsign", "E", "--cw-id"}).status, 0);
        std::vector<short> samples = readFirstChannel(out);
        samples.erase(samples.begin(), samples.begin() + 2 * kFrameSamples);
        const auto onset =
            std::find_if(samples.begin(), samples.end(), [](short s) { return s != 0; }) -
            samples.begin();
        const auto end =
            std::find_if(samples.rbegin(), samples.rend(), [](short s) { return s != 0; }).base() -
            samples.begin();
        // The peak of each millisecond: it grows and shrinks step by step, never jumps.
        const int ms = rate / 1000;
        auto peakAt = [&](long from) {
            int peak = 0;
            for (long n = from; n < from + ms; ++n) peak = std::max(peak, std::abs(samples[n]));
            return peak;
        };
        EXPECT_LT(peakAt(onset), 2000);
        EXPECT_LT(peakAt(end - ms), 2000);
        EXPECT_GT(peakAt(onset + 10 * ms), 7000);
        for (long from = onset; from + 2 * ms < end; from += ms) {
            EXPECT_LT(std::abs(peakAt(from + ms) - peakAt(from)), 3000) << from;
        }
        // The single dot of E, measured at the edges' middle.
        EXPECT_NEAR(static_cast<double>(end - onset) / rate, 0.060 + 0.005, 0.001);
    }
}

TEST_F(MorseIdentificationTest, BadIdentificationsAreRefused) {
    const std::string out = folder.file("bad.wav");
    const std::vector<std::vector<std::string>> cases = {
        {"encode", picture, "-o", out, "--cw-id"},
        {"encode", picture, "-o", out, "--cw-id", "--callsign", "K1_ABC"},
        {"encode", picture, "-o", out, "--cw-id", "--callsign", " "},
        {"encode", picture, "-o", out, "--callsign", "K1ABC", "--cw-id", "--cw-wpm", "100"},
        {"encode", picture, "-o", out, "--callsign", "K1ABC", "--cw-id", "--cw-tone", "50"},
        // Without a last frame there is nothing to follow.
        {"transmit", picture, "--loop", "--callsign", "K1ABC", "--cw-id", "--audio", "loopback"},
        {"transceive", picture, "-o", folder.file("rx"), "--callsign", "K1ABC", "--cw-id"},
    };
    for (const auto& args : cases) {
        const CommandResult result = runKora(args);
        EXPECT_EQ(result.status, 2) << args[0] << " " << args.back();
        EXPECT_NE(result.err.find("kora " + args[0] + ": "), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}
