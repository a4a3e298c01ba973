// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fuzz/reader_targets.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "files/picture_loading.h"
#include "files/sound_file.h"
#include "tests/fuzz/mutation.h"

namespace {

// Sound at the station's rates from an input of at most kMaxInputBytes: even at one sample
// per byte, resampled up, it is far less; compressed silence is the most an honest input holds.
constexpr int64_t kMostSamples = 20'000'000;

// Drains the recording piece by piece and throws the sound away; only how the reading ended
// matters. A failure after good pieces still counts as damaged, and runaway means the total
// reached kMostSamples before the reader reported an end.
Reading readToTheEnd(const RecordingChoice& choice) {
    SoundFileReader reader;
    std::string error;
    if (!reader.open(choice, error)) return Reading::refused;
    std::vector<uint8_t> piece(5760);
    for (int64_t total = 0; total < kMostSamples;) {
        const int64_t got =
            reader.readSamples(piece.data(), static_cast<int64_t>(piece.size()), error);
        if (got < 0) return Reading::damaged;
        if (got == 0) return Reading::whole;
        total += got;
    }
    return Reading::runaway;
}

// What libsndfile takes for MPEG sound: an ID3 tag or a frame sync at the start.
bool looksLikeMpeg(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') return true;
    // The mask tests the top three bits of the second byte: 0xff 0xfb matches, while 0xff 0xd8
    // does not, as 0xd8 & 0xe0 is 0xc0.
    return bytes.size() >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
}

// The bytes as standard input, through a pipe that holds them all and is closed after them.
Reading readThroughPipe(const std::vector<uint8_t>& bytes) {
    if (looksLikeMpeg(bytes)) return Reading::skipped;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return Reading::refused;
    // The whole input is written before this same thread starts to read, so the pipe must have
    // room for it or the write would block for good.
    fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(2 * kMaxInputBytes));
    const bool written =
        write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // Without this close the reader would wait for more bytes after the last one instead of seeing
    // the end.
    close(ends[1]);
    // Descriptor 0 belongs to the whole process, so it is saved here and put back below, and two
    // of these readings must not overlap.
    const int saved = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    RecordingChoice choice;
    choice.path = std::string(1, '-');
    const Reading reading = written ? readToTheEnd(choice) : Reading::refused;
    // Putting the old input back also closes the last read end of the pipe, dropping whatever the
    // reader left unread.
    dup2(saved, STDIN_FILENO);
    close(saved);
    return reading;
}

// The layout comes from the input itself, so a kept input brings its layout with it and a mutated
// first byte can reach another one.
Reading readRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
    const uint8_t choose = bytes.empty() ? 0 : bytes[0];
    constexpr RawSamples kSamples[] = {RawSamples::s16le, RawSamples::s16be, RawSamples::u8,
                                       RawSamples::s8,    RawSamples::s24le, RawSamples::s32le,
                                       RawSamples::f32le};
    constexpr int kRates[] = {8000, 11025, 48000, 768000};
    RecordingChoice choice;
    choice.path = path;
    // A first byte of 77 gives 11025 (77 >> 3 is 9, 9 % 4 is 1), then 3 (77 >> 5 is 2, plus 1) and
    // s16le (77 % 7 is 0). An empty input gives 8000, 1 and s16le.
    choice.raw = RawLayout{kRates[(choose >> 3) % 4], 1 + (choose >> 5) % 4,
                           kSamples[choose % std::size(kSamples)]};
    return readToTheEnd(choice);
}

Reading loadPicture(const std::string& path) {
    BottomUpImage image;
    std::string error;
    std::string warning;
    // A picture that loads with a warning still counts as whole; both texts are dropped.
    return loadTransmitImage(path, PictureFit::pad, image, error, &warning) ? Reading::whole
                                                                            : Reading::refused;
}

int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The loop index picks the name, the switch case and the tally row alike, so kReaderNames and the
// cases must keep the same order. A name added without a case would fall to the picture reader.
std::vector<std::string> readEverywhere(const std::string& path, const std::vector<uint8_t>& bytes,
                                        ReaderTally& tally, ReaderProgress& progress) {
    std::vector<std::string> runaways;
    for (int reader = 0; reader < static_cast<int>(kReaderNames.size()); ++reader) {
        // Set before reader, because a watchdog that sees a reader number goes on to use this
        // time; the other way round it could pair the new reader with an old start.
        progress.startedAt = nowNanoseconds();
        progress.reader = reader;
        RecordingChoice choice;
        choice.path = path;
        Reading reading = Reading::refused;
        switch (reader) {
            case 0:
                reading = readToTheEnd(choice);
                break;
            case 1:
                choice.stationRate = 11025;
                reading = readToTheEnd(choice);
                break;
            case 2:
                reading = readThroughPipe(bytes);
                break;
            case 3:
                reading = readRaw(path, bytes);
                break;
            default:
                reading = loadPicture(path);
                break;
        }
        // Marks that no reader is running, so time spent between readers and inputs is not counted
        // as a hang.
        progress.reader = -1;
        // The enumerator's value is the column, so the order of Reading must match the labels
        // printed for the tally.
        ++tally.outcomes[reader][static_cast<size_t>(reading)];
        if (reading == Reading::runaway) runaways.push_back(kReaderNames[reader]);
    }
    return runaways;
}
