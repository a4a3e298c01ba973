// SPDX-License-Identifier: GPL-3.0-or-later
// Every command given what a careless or a hostile user might give it: recordings and pictures
// cut short or damaged part way, impossible headers, something other than a file where one is
// read or written, pictures of an earlier run. Each case checks the exit status, the one line on
// standard error (no library speaks for itself), and what is left on disk: the pictures
// written, no temporary file, the things in the way as they were.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/mpeg_frames.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrame = 5760;
constexpr int kFrames = 6;

std::string picturesWritten(int count) {
    return "(" + std::to_string(count) + " picture" + (count == 1 ? "" : "s") + " written";
}

// Recordings and pictures shared by the cases; no case may change them.
struct Fixtures {
    TempFolder folder;
    std::string picture = folder.file("card.ppm");
    std::string signal = folder.file("signal.wav");
    std::string flac = folder.file("signal.flac");
    std::string ogg = folder.file("signal.ogg");
    std::string mp3 = folder.file("signal.mp3");

    Fixtures() {
        writeTestPicture(picture);
        CommandResult encoded =
            runKora({"encode", picture, "-o", signal, "--frames", std::to_string(kFrames)});
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        const std::vector<short> sound = readFirstChannel(signal);
        writeSound(flac, 8000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, sound);
        writeSound(ogg, 8000, SF_FORMAT_OGG | SF_FORMAT_VORBIS, sound);
        writeSound(mp3, 8000, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, sound);
    }

    // A copy of file whose bytes change is given; its path.
    std::string changed(const std::string& file, const std::string& name,
                        const std::function<void(std::vector<uint8_t>&)>& change) const {
        std::vector<uint8_t> bytes = readFileBytes(file);
        change(bytes);
        writeFileBytes(folder.file(name), bytes);
        return folder.file(name);
    }
    // The frames a decode without the lock makes of what libsndfile reads of file.
    static int framesIn(const std::string& file) {
        return static_cast<int>(readFirstChannel(file).size()) / kFrame;
    }
};

struct Case {
    std::vector<std::string> args;  // {out}: the case's empty picture folder; {here}: its folder
    int status;
    // In the one line on standard error, in this order; none for a run that says nothing.
    std::vector<std::string> says;
    int pictures = 0;  // frame pictures in {out} afterwards
    std::function<void(const std::string& here)> prepare = nullptr;
    std::function<void(const std::string& here)> check = nullptr;
    // Bytes fed to standard input through a pipe, for a case that reads "-".
    std::optional<std::string> standardInput = std::nullopt;
};

std::string placed(std::string arg, const std::string& here) {
    for (const auto& [name, path] :
         {std::pair<std::string, std::string>{"{out}", here + "/out"}, {"{here}", here}}) {
        if (size_t at = arg.find(name); at != std::string::npos) arg.replace(at, name.size(), path);
    }
    return arg;
}

std::vector<std::string> hiddenEntries(const std::string& folder) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path());
    }
    return hidden;
}

void expectOutcome(const Case& c) {
    TempFolder here;
    here.subfolder("out");
    if (c.prepare) c.prepare(here.path());
    const std::vector<std::string> prepared = here.entries();
    std::vector<std::string> args;
    std::string shown;
    for (const std::string& arg : c.args) {
        args.push_back(placed(arg, here.path()));
        shown += arg + " ";
    }
    SCOPED_TRACE(shown);
    const CommandResult result = runKora(args, {}, c.standardInput);
    EXPECT_EQ(result.status, c.status) << result.err;
    size_t at = 0;
    for (const std::string& part : c.says) {
        at = result.err.find(part, at);
        EXPECT_NE(at, std::string::npos) << part << " in " << result.err;
    }
    if (c.says.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_EQ(std::ranges::count(result.err, '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.starts_with("kora")) << result.err;
    }
    EXPECT_EQ(countFiles(here.file("out"), ".bmp"), c.pictures);
    EXPECT_EQ(hiddenEntries(here.path()), std::vector<std::string>{});
    // A refused or failed run writes no file of its own.
    if (c.status != 0) {
        EXPECT_EQ(here.entries(), prepared);
    }
    if (c.check) c.check(here.path());
}

class CommandOutcomes : public ::testing::Test {
  protected:
    Fixtures made;
};

TEST_F(CommandOutcomes, RecordingsCutShortWarnAndDamagedOnesCountWhatWasWritten) {
    const std::string longWav = made.changed(made.signal, "claims-more.wav", [](auto& bytes) {
        const size_t data = chunkAt(bytes, "data");
        putLe32(bytes, data + 4, 100 * le32(bytes, data + 4));
    });
    // What a program recording to a pipe leaves in the header: no length, nothing to warn of.
    const std::string streamed = made.changed(made.signal, "streamed.wav", [](auto& bytes) {
        putLe32(bytes, chunkAt(bytes, "data") + 4, 0xffffffffu);
    });
    const std::string cutFlac =
        made.changed(made.flac, "cut.flac", [](auto& bytes) { bytes.resize(bytes.size() / 2); });
    const std::string damagedFlac = made.changed(made.flac, "damaged.flac", [](auto& bytes) {
        std::fill_n(bytes.begin() + std::ptrdiff_t(bytes.size() / 2), 2000, 0x5a);
    });
    const std::string cutOgg =
        made.changed(made.ogg, "cut.ogg", [](auto& bytes) { bytes.resize(bytes.size() * 2 / 3); });
    const std::string holedOgg = made.changed(made.ogg, "holed.ogg", [](auto& bytes) {
        std::fill_n(bytes.begin() + std::ptrdiff_t(bytes.size() / 2), 500, 0x5a);
    });
    // The MPEG decoder skips a damaged frame with a note of its own, and reads on. A hole from
    // the 37th frame of sound on (576 samples each, after the frame that counts them), 21312
    // samples in: three pictures come before it, the fourth holds it.
    const std::vector<size_t> mp3Frames = mpegFrameStarts(readFileBytes(made.mp3));
    ASSERT_GT(mp3Frames.size(), 40u);
    const std::string holedMp3 = made.changed(made.mp3, "holed.mp3", [&](auto& bytes) {
        std::fill_n(bytes.begin() + std::ptrdiff_t(mp3Frames[37]), 400, 0x55);
    });
    const std::string intactPictures = made.folder.file("intact-mp3");
    const CommandResult intact =
        runKora({"decode", made.mp3, "-o", intactPictures, "--lock", "off"});
    ASSERT_EQ(intact.status, 0) << intact.err;
    auto keptAsDecodedWhole = [&](int count) {
        return [count, intactPictures](const std::string& here) {
            for (int n = 1; n <= count; ++n) {
                const std::string name = "/frame-0000" + std::to_string(n) + ".bmp";
                EXPECT_EQ(readFileBytes(here + "/out" + name), readFileBytes(intactPictures + name))
                    << name;
            }
        };
    };
    // IMA ADPCM through a pipe, where no file length bounds the decoder: cut part way through
    // a block, and cut within its first block with a header that announces a gigabyte.
    const std::string ima = made.folder.file("signal-ima.wav");
    writeSound(ima, 8000, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, readFirstChannel(made.signal));
    const std::vector<uint8_t> imaBytes = readFileBytes(ima);
    const std::string imaStream(imaBytes.begin(), imaBytes.end());
    const std::string imaCut = imaStream.substr(0, imaStream.size() / 2 + 100);
    const size_t imaData = chunkAt(imaBytes, "data");
    std::vector<uint8_t> hostile = imaBytes;
    hostile.resize(imaData + 8 + 7);
    putLe32(hostile, imaData + 4, 0x3f000000u);
    const std::string imaHostile(hostile.begin(), hostile.end());
    auto piped = [&](const std::string& input) {
        return Case{
            {"decode", "-", "-o", "{out}", "--lock", "off"}, 0, {}, 0, nullptr, nullptr, input};
    };
    Case wholeIma = piped(imaStream);
    wholeIma.pictures = kFrames;
    Case cutIma = piped(imaCut);
    cutIma.says = {"warning: standard input ends part way through a block"};
    // The pictures are those of the whole blocks before the cut.
    const size_t imaFormat = chunkAt(imaBytes, "fmt ") + 8;
    const size_t wholeBlocks = (imaCut.size() - imaData - 8) / le16(imaBytes, imaFormat + 12);
    cutIma.pictures = static_cast<int>(wholeBlocks * le16(imaBytes, imaFormat + 18)) / kFrame;
    // A damaged Wave64 header that libsndfile's parser goes round in for ever once the stream
    // has ended, Ctrl-C or not (a file it stops at its end).
    const std::vector<uint8_t> endless =
        readFileBytes(KORA_TEST_DATA "/w64-stream-header-without-end.w64");
    Case endlessHeader = piped(std::string(endless.begin(), endless.end()));
    endlessHeader.status = 2;
    endlessHeader.says = {"standard input: the stream ended inside a header that cannot be read"};
    Case hostileIma = piped(imaHostile);
    hostileIma.status = 2;
    hostileIma.says = {"standard input: the stream ends within its first block of sound"};
    const int cutFlacFrames = Fixtures::framesIn(cutFlac);
    const int damagedFlacFrames = Fixtures::framesIn(damagedFlac);
    const int cutOggFrames = Fixtures::framesIn(cutOgg);
    const int holedOggFrames = Fixtures::framesIn(holedOgg);
    for (int frames : {cutFlacFrames, damagedFlacFrames, cutOggFrames, holedOggFrames}) {
        ASSERT_GT(frames, 0);
        ASSERT_LT(frames, kFrames);
    }
    const std::string manual[] = {"-o", "{out}", "--lock", "off"};
    auto decode = [&](const std::string& file) {
        std::vector<std::string> args = {"decode", file};
        args.insert(args.end(), std::begin(manual), std::end(manual));
        return args;
    };
    const std::vector<Case> cases = {
        {decode(made.signal), 0, {}, kFrames},
        {decode(made.flac), 0, {}, kFrames},
        {decode(made.ogg), 0, {}, kFrames},
        {decode(streamed), 0, {}, kFrames},
        {decode(longWav),
         0,
         {"warning: " + longWav + " ends after " + std::to_string(kFrames * kFrame) + " of the " +
          std::to_string(100 * kFrames * kFrame) + " samples its header announces"},
         kFrames},
        {decode(cutFlac),
         0,
         {"warning: " + cutFlac + " ends part way through a block"},
         cutFlacFrames},
        {decode(cutOgg),
         0,
         {"warning: " + cutOgg + " ends after", "before the last page"},
         cutOggFrames},
        {decode(damagedFlac),
         2,
         {damagedFlac + ": damaged after", picturesWritten(damagedFlacFrames)},
         damagedFlacFrames},
        {decode(holedOgg),
         2,
         {holedOgg + ": damaged part way", picturesWritten(holedOggFrames)},
         holedOggFrames},
        {decode(holedMp3),
         2,
         {holedMp3 + ": damaged after 17280 samples: Illegal Audio-MPEG-Header",
          picturesWritten(3)},
         3,
         nullptr,
         keptAsDecodedWhole(3)},
        // With the lock, the frames the sound before the hole completes are written too.
        {{"decode", holedMp3, "-o", "{out}"},
         2,
         {holedMp3 + ": damaged after 17280 samples", picturesWritten(3)},
         3},
        wholeIma,
        cutIma,
        hostileIma,
        endlessHeader,
        // A length not known, at another station rate, from an offset.
        {{"decode", cutOgg, "-o", "{out}", "--lock", "off", "--rate", "11025", "--offset", "5759"},
         0,
         {"warning: " + cutOgg + " ends after", "before the last page"},
         static_cast<int>(
             (static_cast<int64_t>(readFirstChannel(cutOgg).size()) * 11025 / 8000 - 5759) /
             kFrame)},
    };
    for (const Case& c : cases) expectOutcome(c);
}

// An MP3 whose first frame does not count its frames, as a program streaming it writes it:
// libsndfile's decoder guesses its length from its size and first frame, here far short of it
// (a dense frame that counted the rest is taken out). Every frame is decoded, 576 samples
// each, with or without a tag at the end, and the summary says so.
TEST_F(CommandOutcomes, AnMp3WithoutACountOfItsFramesIsDecodedToItsEnd) {
    const std::vector<uint8_t> counted = readFileBytes(made.mp3);
    const std::vector<size_t> frames = mpegFrameStarts(counted);
    ASSERT_GT(frames.size(), 2u);
    const std::vector<uint8_t> uncounted(counted.begin() + std::ptrdiff_t(frames[1]),
                                         counted.end());
    std::vector<uint8_t> tagged = uncounted;
    const std::string tag = "TAG" + std::string(125, 'k');
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    const int samples = static_cast<int>(frames.size() - 1) * 576;
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::vector<uint8_t>>{"streamed.mp3", uncounted},
          {"streamed-tagged.mp3", tagged}}) {
        SCOPED_TRACE(name);
        const std::string mp3 = made.folder.file(name);
        writeFileBytes(mp3, bytes);
        TempFolder here;
        const CommandResult result =
            runKora({"decode", mp3, "-o", here.file("out"), "--lock", "off"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(countFiles(here.file("out"), ".bmp"), samples / kFrame);
        EXPECT_NE(result.out.find("Decoded " + std::to_string(samples / kFrame) +
                                  " frames of 5760 samples"),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.out.find("(" + std::to_string(samples % kFrame) + " samples left over)"),
                  std::string::npos)
            << result.out;
    }
}

// Bad input and options are refused with exit status 2 and nothing written; an output that
// cannot be written is a failure while running, exit status 1.
TEST_F(CommandOutcomes, BadInputIsRefusedWithItsReasonAndNothingWritten) {
    const std::string& good = made.signal;
    auto wav = [&](const std::string& name, int rate, const std::vector<short>& samples) {
        writeSound(made.folder.file(name), rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples);
        return made.folder.file(name);
    };
    const std::string slow = wav("slow.wav", 4000, std::vector<short>(6000, 0));
    const std::string fast = wav("fast.wav", 44100, std::vector<short>(6000, 0));
    const std::string headerOnly = wav("header-only.wav", 8000, {});
    const std::string oneSample = wav("one-sample.wav", 8000, {0});
    const std::string almostAFrame = wav("almost-a-frame.wav", 8000, std::vector<short>(5759, 0));
    const std::string empty = made.folder.file("empty.wav");
    std::ofstream(empty).close();
    const std::string text = made.folder.file("notes.wav");
    std::ofstream(text) << "these are notes, not sound\n";
    const std::string truncated =
        made.changed(good, "truncated.wav", [](auto& bytes) { bytes.resize(30); });
    auto withRate = [&](const std::string& name, uint32_t rate) {
        return made.changed(
            good, name, [rate](auto& bytes) { putLe32(bytes, chunkAt(bytes, "fmt ") + 12, rate); });
    };
    const std::string rateZero = withRate("rate-0.wav", 0);
    const std::string rateHuge = withRate("rate-2g.wav", 0x80000000u);
    // Two bytes of 0xFF look like the start of MPEG sound to libsndfile, whose MPEG decoder
    // then prints its own notes.
    const std::string mpegLike =
        made.changed(good, "ff-ff.wav", [](auto& bytes) { std::fill_n(bytes.begin(), 2, 0xff); });
    // Compressed sound cut off two thirds of the way through its first frame: nothing to
    // decode; it is bad input, not a run that wrote nothing.
    const std::string cut = made.folder.file("cut-early.ogg");
    std::vector<short> tone(3 * kFrame);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(8000 * std::sin(i * 1.3));
    writeSound(cut, 8000, SF_FORMAT_OGG | SF_FORMAT_VORBIS, tone);
    writeFileBytes(cut, [&] {
        std::vector<uint8_t> bytes = readFileBytes(cut);
        bytes.resize(bytes.size() * 2 / 3);
        return bytes;
    }());
    // Pictures cut off part way: a PNG is refused, a JPEG shows grey below the cut.
    const std::string cutPng = made.folder.file("cut.png");
    const std::string cutJpeg = made.folder.file("cut.jpg");
    for (const std::string& cutPicture : {cutPng, cutJpeg}) {
        ASSERT_TRUE(
            QImage(QString::fromStdString(made.picture)).save(QString::fromStdString(cutPicture)));
        std::vector<uint8_t> bytes = readFileBytes(cutPicture);
        bytes.resize(bytes.size() / 2);
        writeFileBytes(cutPicture, bytes);
    }
    const std::string fifo = made.folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = made.folder.subfolder("a-folder");
    const std::string& picture = made.picture;
    const std::string x = "{here}/x.wav";

    auto link = [](const std::string& target, const std::string& name) {
        return [target, name](const std::string& here) {
            fs::create_symlink(target, here + "/" + name);
        };
    };
    auto stillLinkTo = [](const std::string& name, const std::string& target) {
        return [name, target](const std::string& here) {
            EXPECT_EQ(fs::read_symlink(here + "/" + name), target);
        };
    };
    const std::vector<Case> cases = {
        // What is read
        {{"decode", made.folder.file("missing.wav"), "-o", "{out}"}, 2, {"missing.wav"}},
        {{"decode", empty, "-o", "{out}"}, 2, {"empty.wav"}},
        {{"decode", headerOnly, "-o", "{out}"}, 2, {"no sound"}},
        {{"decode", oneSample, "-o", "{out}"},
         2,
         {"too short for one frame (1 samples; a frame is 5760)"}},
        {{"decode", almostAFrame, "-o", "{out}", "--lock", "off"},
         2,
         {"too short for one frame (5759"}},
        {{"decode", truncated, "-o", "{out}"}, 2, {"truncated.wav"}},
        {{"decode", text, "-o", "{out}"}, 2, {"notes.wav"}},
        {{"decode", cut, "-o", "{out}"}, 2, {"cut-early.ogg: no sound could be read"}},
        {{"decode", slow, "-o", "{out}"},
         2,
         {"sample rate 4000 is not supported; use 8000 to 768000"}},
        {{"decode", fast, "-o", "{out}"}, 2, {"too short for one frame (1088 samples"}},
        {{"decode", rateZero, "-o", "{out}"},
         2,
         {rateZero + ": its header gives a sample rate of 0 samples per second"}},
        {{"decode", rateHuge, "-o", "{out}"},
         2,
         {rateHuge + ": its header gives a sample rate of 2147483648 samples per second"}},
        {{"decode", mpegLike, "-o", "{out}"}, 2, {mpegLike + ": it starts as MPEG sound would"}},
        {{"decode", folder, "-o", "{out}"}, 2, {"a-folder: a folder, not a file"}},
        {{"decode", fifo, "-o", "{out}"}, 2, {"fifo: a pipe, not a file"}},
        {{"encode", folder, "-o", x}, 2, {"a-folder: a folder, not a file"}},
        {{"encode", text, "-o", x}, 2, {"notes.wav"}},
        {{"encode", made.folder.file("missing.png"), "-o", x}, 2, {"missing.png"}},
        {{"encode", cutPng, "-o", x}, 2, {cutPng + ": cannot read the picture (", "libpng"}},
        {{"encode", cutJpeg, "-o", x},
         0,
         {"warning: " + cutJpeg + ": Corrupt JPEG data"},
         0,
         nullptr,
         [](const std::string& here) { EXPECT_TRUE(fs::is_regular_file(here + "/x.wav")); }},
        {{"transmit", cutPng, "--audio", "loopback"}, 2, {cutPng + ": cannot read the picture"}},
        {{"transmit", "--source", folder},
         2,
         {"a-folder: a folder, not a file (a source is camera"}},
        {{"transmit", "--source", fifo, "--audio", "loopback"}, 2, {"fifo: a pipe, not a file"}},
        {{"transmit", "--source", made.ogg, "--audio", "loopback"},
         2,
         {made.ogg + ": it holds no pictures"}},
        // Where it goes
        {{"decode", good, "-o", good + "/pictures"}, 2, {"cannot be made, " + good + " is a file"}},
        {{"decode", good, "-o", ""}, 2, {"-o names no folder"}},
        {{"decode", good, "-o", good}, 2, {"not a folder"}},
        {{"decode", good, "-o", "{here}/dangling"},
         2,
         {"dangling: a symbolic link that leads to no folder"},
         0,
         link("gone", "dangling"),
         stillLinkTo("dangling", "gone")},
        // receive finds it before it records, not at its first picture hours later.
        {{"receive", "-o", "{here}/dangling", "--audio", "loopback"},
         2,
         {"kora receive: ", "dangling: a symbolic link that leads to no folder"},
         0,
         link("gone", "dangling"),
         stillLinkTo("dangling", "gone")},
        {{"decode", good, "-o", "{here}/dangling/pictures"},
         2,
         {"pictures: cannot be made, ", "dangling is a symbolic link that leads nowhere"},
         0,
         link("gone", "dangling"),
         stillLinkTo("dangling", "gone")},
        {{"decode", good, "-o", "{out}"},
         2,
         {"out: already holds frame pictures (frame-00001.bmp); add --overwrite"},
         1,
         [](const std::string& here) {
             std::ofstream(here + "/out/frame-00001.bmp") << "an earlier picture";
         },
         [](const std::string& here) {
             EXPECT_EQ(readFileBytes(here + "/out/frame-00001.bmp").size(), 18u);
         }},
        {{"encode", picture, "-o", ""}, 2, {"-o names no file"}},
        {{"encode", picture, "-o", "{here}/nowhere/x.wav"}, 2, {"nowhere/x.wav"}},
        {{"encode", picture, "-o", "{here}/pipe.wav"},
         2,
         {"pipe.wav: a pipe, not a file to write"},
         0,
         [](const std::string& here) { ASSERT_EQ(mkfifo((here + "/pipe.wav").c_str(), 0600), 0); },
         [](const std::string& here) { EXPECT_TRUE(fs::is_fifo(here + "/pipe.wav")); }},
        {{"encode", picture, "-o", "{here}/null.wav"},
         2,
         {"null.wav: a character device, not a file to write"},
         0,
         link("/dev/null", "null.wav"),
         [&](const std::string& here) {
             stillLinkTo("null.wav", "/dev/null")(here);
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
        {{"encode", picture, "-o", "{here}/dangling.wav"},
         2,
         {"dangling.wav: a symbolic link that leads to no file"},
         0,
         link("gone.wav", "dangling.wav"),
         stillLinkTo("dangling.wav", "gone.wav")},
        // /proc takes no new files, whoever asks. An ordinary user is told so at the start; the
        // superuser, whom the folder's permissions let in, finds it only when the write fails.
        {{"encode", picture, "-o", "/proc/kora-card.wav"},
         geteuid() == 0 ? 1 : 2,
         {"/proc/kora-card.wav"}},
        // Options
        {{"decode", good, "-o", "{out}", "--lowpass", "900"}, 2, {"800, 1200 or 1500"}},
        // The frame lengths the window's slider reaches; one of a few samples would make a
        // picture of each few samples.
        {{"decode", good, "-o", "{out}", "--lock", "off", "--frame-length", "1"},
         2,
         {"--frame-length must be within 5600..5900 (got 1)"}},
        {{"decode", good, "-o", "{out}", "--lock", "off", "--frame-length", "2"},
         2,
         {"5600..5900"}},
        {{"decode", good, "-o", "{out}", "--lock", "off", "--frame-length", "5599"},
         2,
         {"5600..5900"}},
        {{"decode", good, "-o", "{out}", "--lock", "off", "--frame-length", "5901"},
         2,
         {"5600..5900"}},
        {{"decode", good, "-o", "{out}", "--lock", "off", "--frame-length", "5900"},
         0,
         {},
         static_cast<int>(readFirstChannel(good).size()) / 5900},
        {{"decode", good, "-o", "{out}", "--lock", "off", "--slant", "4000"}, 2, {"--slant"}},
        {{"decode", good, "-o", "{out}", "--contrast", "lots"}, 2, {"whole number"}},
        {{"decode", good}, 2, {"-o DIR"}},
        {{"decode", good, "-o", "{out}", "--speed", "2"}, 2, {"--speed"}},
        {{"decode", made.flac, "-o", "{out}", "--channel", "2"},
         2,
         {"has 1 channel; --channel must be 1..1"}},
        {{"decode", good, "-o", "{out}", "--rate", "44100"}, 2, {"8000 or 11025"}},
        {{"decode", good, "-o", "{out}", "--channels", "2"}, 2, {"give its --raw-rate too"}},
        {{"decode", "-", "-o", "{out}", "--raw-rate", "48000", "--raw-format", "s12"},
         2,
         {"s16le"}},
        {{"decode", good, "-o", "{out}", "--format", "jpeg"}, 2, {"bmp or png"}},
        {{"decode", good, "-o", "{out}", "--scale", "0"}, 2, {"--scale must be within 1..16"}},
        {{"encode", picture, "-o", x, "--out-rate", "4000"}, 2, {"8000..768000"}},
        {{"encode", picture, "-o", x, "--fit", "zoom"}, 2, {"stretch, crop or pad"}},
        {{"transmit", picture, "--fit", "zoom"}, 2, {"stretch, crop or pad"}},
        {{"encode", picture, "-o", x, "--rate", "44100"}, 2, {"8000 or 11025"}},
        {{"encode", picture, "-o", x, "--frames", "0"}, 2, {"--frames"}},
        {{"transmogrify"}, 2, {"transmogrify"}},
    };
    const std::vector<std::string> before = made.folder.entries();
    for (const Case& c : cases) expectOutcome(c);
    EXPECT_EQ(made.folder.entries(), before);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A picture that cannot be written, as on a full disk, ends the decode as a failure that says
// how many pictures were written. Here each file may hold less than a picture.
TEST_F(CommandOutcomes, APictureThatCannotBeWrittenEndsTheDecodeSayingHowManyWere) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    for (const std::vector<std::string>& lock :
         {std::vector<std::string>{}, std::vector<std::string>{"--lock", "off"}}) {
        TempFolder here;
        std::vector<std::string> args = {"decode", made.signal, "-o", here.file("out")};
        args.insert(args.end(), lock.begin(), lock.end());
        SCOPED_TRACE(lock.empty() ? "locked" : "manual");
        rlimit small = unlimited;
        small.rlim_cur = 20000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const CommandResult result = runKora(args);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(
            result.err.find("frame-00001.bmp: File too large (0 pictures written, each whole)"),
            std::string::npos)
            << result.err;
        EXPECT_EQ(countFiles(here.file("out"), ".bmp"), 0);
    }
}

// Ctrl-C while a stream is still being opened, as in a header libsndfile goes round in, ends
// the decode at once as a stopped one.
TEST_F(CommandOutcomes, ADecodeStoppedWhileItsStreamOpensEndsAtOnce) {
    TempFolder here;
    const std::vector<uint8_t> endless =
        readFileBytes(KORA_TEST_DATA "/w64-stream-header-without-end.w64");
    KoraProcess decode({"decode", "-", "-o", here.file("out")}, {},
                       std::string(endless.begin(), endless.end()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    decode.signal(SIGINT);
    EXPECT_EQ(decode.wait(std::chrono::seconds(1)), 1);
    EXPECT_EQ(decode.standardError(), "kora decode: stopped while opening standard input\n");
    EXPECT_EQ(here.entries(), std::vector<std::string>{});
}

}  // namespace
