// SPDX-License-Identifier: GPL-3.0-or-later
// A recording read ahead gives the pieces, the end and the word on a recording cut short that
// reading it in turn gives: as it stands, resampled, and through a decoder that can print,
// which is read on the caller's thread.
#include "files/sound_read_ahead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int64_t kPiece = 5760;

struct Reading {
    std::vector<std::vector<uint8_t>> pieces;
    std::string cutShort;
};

Reading readInPieces(const std::string& path, bool ahead) {
    SoundFileReader reader;
    std::string error;
    RecordingChoice choice;
    choice.path = path;
    EXPECT_TRUE(reader.open(choice, error)) << error;
    Reading reading;
    {
        std::optional<SoundReadAhead> readAhead;
        if (ahead) readAhead.emplace(reader, kPiece);
        for (;;) {
            std::vector<uint8_t> piece(kPiece);
            const int64_t got = ahead ? readAhead->next(piece.data(), error)
                                      : reader.readSamples(piece.data(), kPiece, error);
            EXPECT_GE(got, 0) << error;
            piece.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
            reading.pieces.push_back(piece);
            if (got < kPiece) break;
        }
        if (ahead) {
            std::vector<uint8_t> after(kPiece);
            EXPECT_EQ(readAhead->next(after.data(), error), 0) << "nothing after the end";
        }
    }
    reading.cutShort = reader.cutShort();
    return reading;
}

std::vector<short> tone(int rate, int count) {
    std::vector<short> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<short>(12000 * std::sin(2 * 3.14159265 * 1500.0 * i / rate));
    return samples;
}

TEST(SoundReadAhead, GivesThePiecesReadingInTurnGives) {
    TempFolder temp;
    // More pieces than are read ahead at once, twice over, and a part.
    const int pieces = 2 * static_cast<int>(SoundReadAhead::kMostReady) + 3;
    const int samples = static_cast<int>((pieces + 0.5) * kPiece);
    const std::string plain = temp.file("plain.wav");
    writeSound(plain, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone(8000, samples));
    const std::string resampled = temp.file("resampled.wav");
    writeSound(resampled, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, tone(48000, 6 * samples));
    const std::string flac = temp.file("decoded.flac");
    writeSound(flac, 8000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, tone(8000, samples));
    // A WAV whose header announces more than it holds: cut short.
    const std::string cut = temp.file("cut.wav");
    std::vector<uint8_t> bytes = readFileBytes(plain);
    bytes.resize(bytes.size() - 3000);
    writeFileBytes(cut, bytes);

    for (const std::string& path : {plain, resampled, flac, cut}) {
        SCOPED_TRACE(path);
        const Reading inTurn = readInPieces(path, false);
        const Reading ahead = readInPieces(path, true);
        EXPECT_EQ(ahead.pieces, inTurn.pieces);
        EXPECT_EQ(ahead.cutShort, inTurn.cutShort);
        EXPECT_GE(inTurn.pieces.size(), static_cast<size_t>(pieces));
    }
    EXPECT_NE(readInPieces(cut, true).cutShort, "");
}

}  // namespace
