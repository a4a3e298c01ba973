// SPDX-License-Identifier: GPL-3.0-or-later
// The offline commands from the outside: a picture encoded and decoded comes back, the sound
// file gets the umask's mode, a decode reads in pieces, and the pictures of an earlier run
// are replaced only when asked.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/picture_match.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// A smooth test card: the receiver's low-pass filters pass it without much loss.
int cardLevel(int x, int y) {
    return static_cast<int>(128 +
                            90 * std::sin(2 * M_PI * x / 46.5) * std::cos(2 * M_PI * y / 60.0));
}

QImage testCard() {
    QImage image(93, 120, QImage::Format_RGB888);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 93; ++x) {
            int level = cardLevel(x, y);
            image.setPixelColor(x, y, QColor(level, level, level));
        }
    }
    return image;
}

}  // namespace

TEST(CommandLine, EncodedPictureDecodesBack) {
    TempFolder folder;
    const std::string card = folder.file("card.png");
    ASSERT_TRUE(testCard().save(QString::fromStdString(card)));
    const std::string sound = folder.file("card.wav");
    CommandResult encoded = runKora({"encode", card, "-o", sound, "--frames", "3"});
    ASSERT_EQ(encoded.status, 0) << encoded.err;

    SF_INFO info{};
    SNDFILE* file = sf_open(sound.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 3 * 5760);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    const std::string pictures = folder.file("pictures");
    std::filesystem::create_directory(pictures);
    CommandResult decoded = runKora({"decode", sound, "-o", pictures, "--lock", "off"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_NE(decoded.out.find("Decoded 3 frames"), std::string::npos) << decoded.out;
    ASSERT_EQ(readFileBytes(pictures + "/frame-00003.bmp").size(), 34614u);

    // The middle frame, read back as the sequence of received samples of each line: pixel x
    // of line L shows sample 96 - x of that line.
    std::vector<uint8_t> bmp = readFileBytes(pictures + "/frame-00002.bmp");
    auto received = [&](int n) {
        int line = n / 96, x = 96 - n % 96;
        int row = 2 * line + 1;
        return static_cast<double>(bmp[54 + 288 * row + 3 * x - 1]);
    };
    // Sample n of a frame carries columns p = 95 - n % 96 of rows 119 - 2L and 118 - 2L.
    auto sent = [&](int n) {
        int line = n / 96, p = 95 - n % 96;
        return (cardLevel(p, 119 - 2 * line) + cardLevel(p, 118 - 2 * line)) / 2.0;
    };
    double best = -1;
    for (int shift = -150; shift <= 150; ++shift) {
        std::vector<double> a, b;
        for (int n = 200; n < 5500; ++n) {
            int x = 96 - n % 96;
            int p = 95 - (n + shift) % 96;
            if (x < 1 || x > 95 || p > 92 || n + shift < 0) continue;
            a.push_back(received(n));
            b.push_back(sent(n + shift));
        }
        best = std::max(best, picture_match::normalisedCorrelation(a, b));
    }
    EXPECT_GE(best, 0.9);
}

// --fit reaches the picture: pad is the default, and a picture of another shape is sent
// differently by each fit.
TEST(CommandLine, EncodeSendsAPictureOfAnotherShapeAsTheFitSays) {
    TempFolder folder;
    const std::string wide = folder.file("wide.png");
    ASSERT_TRUE(testCard().scaled(186, 120).save(QString::fromStdString(wide)));
    auto encoded = [&](const std::vector<std::string>& options) {
        const std::string sound = folder.file("wide" + std::to_string(options.size()) +
                                              (options.empty() ? "" : options.back()) + ".wav");
        std::vector<std::string> args = {"encode", wide, "-o", sound};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(runKora(args).status, 0);
        return readFileBytes(sound);
    };
    const std::vector<uint8_t> byDefault = encoded({});
    EXPECT_EQ(encoded({"--fit", "pad"}), byDefault);
    EXPECT_NE(encoded({"--fit", "crop"}), byDefault);
    EXPECT_NE(encoded({"--fit", "stretch"}), byDefault);
    EXPECT_NE(encoded({"--fit", "stretch"}), encoded({"--fit", "crop"}));
}

// A file that is written gets the mode the umask allows.
TEST(CommandLine, EncodeWritesWithTheUmask) {
    TempFolder folder;
    const std::string picture = folder.file("card.png");
    ASSERT_TRUE(testCard().save(QString::fromStdString(picture)));

    const mode_t previous = umask(022);
    const std::string sound = folder.file("card.wav");
    CommandResult written = runKora({"encode", picture, "-o", sound});
    umask(previous);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(std::filesystem::status(sound).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

// A folder that holds frame pictures is refused, its pictures untouched, unless the run is told
// to replace them or to number on after them.
TEST(CommandLine, PicturesOfAnEarlierRunAreReplacedOnlyWhenAsked) {
    TempFolder folder;
    const std::string card = folder.file("card.png");
    ASSERT_TRUE(testCard().save(QString::fromStdString(card)));
    const std::string sound = folder.file("card.wav");
    ASSERT_EQ(runKora({"encode", card, "-o", sound, "--frames", "2"}).status, 0);
    const std::string pictures = folder.subfolder("pictures");
    auto held = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> two = {"frame-00001.bmp", "frame-00002.bmp"};
    const std::vector<std::string> decode = {"decode", sound, "-o", pictures, "--lock", "off"};
    ASSERT_EQ(runKora(decode).status, 0);
    ASSERT_EQ(held(), two);
    std::ofstream(pictures + "/frame-00002.bmp", std::ios::trunc) << "an earlier picture";

    CommandResult refused = runKora(decode);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("already holds frame pictures (frame-00001.bmp to "
                               "frame-00002.bmp); add --overwrite"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(readFileBytes(pictures + "/frame-00002.bmp").size(), 18u);
    CommandResult both = runKora({"decode", sound, "-o", pictures, "--overwrite", "--continue"});
    EXPECT_EQ(both.status, 2) << both.err;
    CommandResult receive = runKora({"receive", "-o", pictures, "--audio", "loopback"});
    EXPECT_EQ(receive.status, 2) << receive.err;
    EXPECT_NE(receive.err.find("--overwrite"), std::string::npos) << receive.err;
    EXPECT_EQ(held(), two);

    std::vector<std::string> carryOn = decode;
    carryOn.push_back("--continue");
    ASSERT_EQ(runKora(carryOn).status, 0);
    EXPECT_EQ(held(), (std::vector<std::string>{"frame-00001.bmp", "frame-00002.bmp",
                                                "frame-00003.bmp", "frame-00004.bmp"}));
    EXPECT_EQ(readFileBytes(pictures + "/frame-00002.bmp").size(), 18u);

    std::vector<std::string> replace = decode;
    replace.push_back("--overwrite");
    ASSERT_EQ(runKora(replace).status, 0);
    EXPECT_EQ(held(), two);
    EXPECT_EQ(readFileBytes(pictures + "/frame-00002.bmp").size(), 34614u);
}

TEST(CommandLine, DecodesInPiecesAndLeavesTheShortTail) {
    TempFolder folder;
    const std::string sound = folder.file("tone.wav");
    // Unsigned 8-bit samples are taken byte for byte; 2.5 frames of 5600 samples after 100.
    writeSound(sound, 11025, SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
               std::vector<short>(100 + 14000, 256));
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    CommandResult result = runKora(
        {"decode", sound, "-o", out, "--lock", "off", "--frame-length", "5600", "--offset", "100"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/frame-00002.bmp"));
    EXPECT_FALSE(std::filesystem::exists(out + "/frame-00003.bmp"));
    EXPECT_NE(result.out.find("Decoded 2 frames of 5600 samples"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("2800 samples left over"), std::string::npos) << result.out;
}
