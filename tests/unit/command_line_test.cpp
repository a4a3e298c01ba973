// The offline commands from the outside: a picture encoded and decoded comes back, and bad
// input is refused with a one-line message, exit status 2 and nothing half-written.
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
#include "tests/support/temp_folder.h"

namespace {

void writeWav(const std::string& path, int rate, int format, const std::vector<short>& samples,
              int channels = 1) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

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

TEST(CommandLine, RefusesBadInput) {
    TempFolder folder;
    const std::string good = folder.file("good.wav");
    writeWav(good, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<short>(6000, 0));
    const std::string slow = folder.file("slow.wav");
    writeWav(slow, 4000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<short>(6000, 0));
    const std::string fast = folder.file("fast.wav");
    writeWav(fast, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<short>(6000, 0));
    const std::string empty = folder.file("empty.wav");
    std::ofstream(empty).close();
    const std::string headerOnly = folder.file("header-only.wav");
    writeWav(headerOnly, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {});
    const std::string oneSample = folder.file("one-sample.wav");
    writeWav(oneSample, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {0});
    const std::string almostAFrame = folder.file("almost-a-frame.wav");
    writeWav(almostAFrame, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<short>(5759, 0));
    const std::string text = folder.file("notes.wav");
    std::ofstream(text) << "these are notes, not sound\n";
    const std::string truncated = folder.file("truncated.wav");
    {
        std::vector<uint8_t> bytes = readFileBytes(good);
        bytes.resize(30);
        std::ofstream(truncated, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Compressed sound cut off two thirds of the way: no length in it to check against, and
    // nothing to decode; it is bad input, not a run that wrote nothing.
    const std::string cut = folder.file("cut.ogg");
    std::vector<short> tone(3 * 5760);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(8000 * std::sin(i * 1.3));
    writeWav(cut, 8000, SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone);
    {
        std::vector<uint8_t> bytes = readFileBytes(cut);
        bytes.resize(bytes.size() * 2 / 3);
        std::ofstream(cut, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string picture = folder.file("card.png");
    ASSERT_TRUE(testCard().save(QString::fromStdString(picture)));
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);

    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{"decode", folder.file("missing.wav"), "-o", out}, "missing.wav"},
        {{"decode", empty, "-o", out}, "empty.wav"},
        {{"decode", headerOnly, "-o", out}, "no sound"},
        {{"decode", oneSample, "-o", out}, "too short for one frame (1 samples; a frame is 5760)"},
        {{"decode", almostAFrame, "-o", out, "--lock", "off"}, "too short for one frame (5759"},
        {{"decode", truncated, "-o", out}, "truncated.wav"},
        {{"decode", text, "-o", out}, "notes.wav"},
        {{"decode", cut, "-o", out}, "cut.ogg: "},
        {{"decode", slow, "-o", out}, "sample rate 4000 is not supported; use 8000 to 768000"},
        {{"decode", fast, "-o", out}, "too short for one frame (1088 samples"},
        {{"decode", good, "-o", out, "--channel", "2"}, "has 1 channel; --channel must be 1..1"},
        {{"decode", good, "-o", out, "--rate", "44100"}, "8000 or 11025"},
        {{"decode", good, "-o", out, "--channels", "2"}, "give its --raw-rate too"},
        {{"decode", "-", "-o", out, "--raw-rate", "48000", "--raw-format", "s12"}, "s16le"},
        {{"encode", picture, "-o", folder.file("x.wav"), "--out-rate", "4000"}, "8000..768000"},
        {{"decode", good, "-o", good + "/pictures"}, "cannot be made, " + good + " is a file"},
        {{"decode", good, "-o", out, "--format", "jpeg"}, "bmp or png"},
        {{"decode", good, "-o", out, "--scale", "0"}, "--scale must be within 1..16"},
        {{"decode", out, "-o", out}, "out: a folder, not a file"},
        {{"decode", good, "-o", ""}, "-o names no folder"},
        {{"encode", out, "-o", folder.file("x.wav")}, "out: a folder, not a file"},
        {{"encode", picture, "-o", ""}, "-o names no file"},
        {{"transmit", "--source", out}, "out: a folder, not a file (a source is camera"},
        {{"decode", good, "-o", good}, "not a folder"},
        {{"decode", good, "-o", out, "--lowpass", "900"}, "800, 1200 or 1500"},
        {{"decode", good, "-o", out, "--lock", "off", "--frame-length", "0"}, "1..44800"},
        {{"decode", good, "-o", out, "--lock", "off", "--frame-length", "44801"}, "1..44800"},
        {{"decode", good, "-o", out, "--lock", "off", "--slant", "4000"}, "--slant"},
        {{"decode", good, "-o", out, "--contrast", "lots"}, "whole number"},
        {{"decode", good}, "-o DIR"},
        {{"decode", good, "-o", out, "--speed", "2"}, "--speed"},
        {{"encode", text, "-o", folder.file("x.wav")}, "notes.wav"},
        {{"encode", folder.file("missing.png"), "-o", folder.file("x.wav")}, "missing.png"},
        {{"encode", picture, "-o", folder.file("x.wav"), "--rate", "44100"}, "8000 or 11025"},
        {{"encode", picture, "-o", folder.file("x.wav"), "--frames", "0"}, "--frames"},
        {{"encode", picture, "-o", folder.file("nowhere/x.wav")}, "nowhere/x.wav"},
        {{"transmogrify"}, "transmogrify"},
    };
    const std::vector<std::string> before = folder.entries();
    for (const Case& c : cases) {
        CommandResult result = runKora(c.args);
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        EXPECT_EQ(result.status, 2) << shown << ": " << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << shown << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(folder.entries(), before) << shown;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << shown;
    }
}

// A file that is written gets the mode the umask allows; something other than a file in the
// way is bad input (exit 2) and is left as it was; good options but an output that cannot be
// written are a failure while running (exit 1).
TEST(CommandLine, EncodeWritesWithTheUmaskAndReplacesNothingButAFile) {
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

    // A pipe in the way is bad input, and stays a pipe.
    const std::string pipe = folder.file("pipe.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CommandResult onPipe = runKora({"encode", picture, "-o", pipe});
    EXPECT_EQ(onPipe.status, 2) << onPipe.err;
    EXPECT_NE(onPipe.err.find("a pipe"), std::string::npos) << onPipe.err;
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    // /proc takes no new files, whoever asks.
    CommandResult refused = runKora({"encode", picture, "-o", "/proc/kora-card.wav"});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("/proc/kora-card.wav"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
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
    writeWav(sound, 11025, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, std::vector<short>(100 + 14000, 256));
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
