// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping every received picture: the names, what counts as a clear change, the verdict for
// each frame, and the station receiving its own signal of a still and a changing picture into
// a fresh folder: one file per distinct picture, never over a file already there, and no more
// than one per interval.
#include "station/auto_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"
#include "station_fakes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/lock_reception.h"
#include "tests/support/temp_folder.h"

using station_fakes::StationRig;

namespace {

// The first four tests call the naming, comparison, verdict and completeness functions directly;
// the fixture tests then drive a whole station through faked input. There halves() draws a
// picture, send() turns it into signal samples, and receive() cuts these into input buffers for
// the station. What the station saves goes through BmpEncoder into a temporary folder, where the
// tests count files or read them back. The wall clock stands still throughout, so names collide on
// purpose and intervals pass only by samples received.
constexpr size_t kRowsBytes = static_cast<size_t>(kRxShownRows) * kRxRowBytes;
// 2026-12-25T23:55:01Z.
constexpr int64_t kChristmasNight = 1798242901;

std::vector<uint8_t> flatRows(uint8_t grey) {
    return std::vector<uint8_t>(kRowsBytes, grey);
}

// Writes three equal bytes per pixel, so the order of the colour channels doesn't matter. The
// square must lie wholly inside the picture, since nothing is clipped.
void paintSquare(std::vector<uint8_t>& rows, int left, int top, int size, uint8_t grey) {
    for (int y = top; y < top + size; ++y) {
        std::memset(&rows[static_cast<size_t>(y) * kRxRowBytes + 3 * left], grey, 3 * size);
    }
}

TEST(AutoSaveNames, UtcTimeWithASuffixForEachNameTaken) {
    EXPECT_EQ(autoSaveFileName(kChristmasNight), "kora-2026-12-25T23-55-01Z.png");
    // The second argument counts the names already taken, so 1 gives "-2" and 9 gives "-10"; the
    // first name has no suffix.
    EXPECT_EQ(autoSaveFileName(kChristmasNight, 1), "kora-2026-12-25T23-55-01Z-2.png");
    EXPECT_EQ(autoSaveFileName(0, 9), "kora-1970-01-01T00-00-00Z-10.png");
}

TEST(AutoSaveChange, NoiseIsNoChangeAndAMovedShapeOrNewBrightnessIs) {
    std::vector<uint8_t> still = flatRows(100);
    paintSquare(still, 20, 30, 24, 220);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-30, 30);
    std::vector<uint8_t> noisy = still;
    for (uint8_t& byte : noisy)
        byte = static_cast<uint8_t>(std::clamp(byte + noise(random), 0, 255));
    std::vector<uint8_t> moved = flatRows(100);
    // The old square covers columns 20 to 43 and this one 44 to 67, so they touch but share no
    // pixel.
    paintSquare(moved, 44, 30, 24, 220);
    std::vector<uint8_t> smallObject = still;
    // Only 8 x 8 pixels change, from 100 to 0: a change in a small area must count even though the
    // rest is identical.
    paintSquare(smallObject, 70, 90, 8, 0);
    std::vector<uint8_t> brighter = still;
    // Shifts each byte by just 10, less than the noise's peak of 30, but all in one direction, so
    // it doesn't average out as the noise does.
    for (uint8_t& byte : brighter) byte = static_cast<uint8_t>(std::min(255, byte + 10));

    EXPECT_FALSE(picturesDifferClearly(still.data(), still.data()));
    EXPECT_FALSE(picturesDifferClearly(still.data(), noisy.data()));
    EXPECT_TRUE(picturesDifferClearly(still.data(), moved.data()));
    EXPECT_TRUE(picturesDifferClearly(still.data(), smallObject.data()));
    EXPECT_TRUE(picturesDifferClearly(still.data(), brighter.data()));
}

TEST(AutoSaveVerdicts, EachRuleInTurn) {
    const std::vector<uint8_t> saved = flatRows(40);
    const std::vector<uint8_t> other = flatRows(200);
    constexpr int32_t rate = 8000;
    struct Case {
        const char* what;
        bool on;
        bool nothingSavedYet;
        const std::vector<uint8_t>* picture;
        bool complete;
        int32_t interval;
        int64_t secondsSinceSaved;
        AutoSaveVerdict expected;
    };
    // Each row isolates one rule. The first picture is saved with 0 s elapsed, so the interval
    // doesn't hold it back; the same picture stays unsaved even after 100 s. At 8000 samples a
    // second, 9 s is 72000 samples and too soon, while 10 s is exactly 80000 and enough.
    const Case cases[] = {
        {"off", false, true, &other, true, 10, 0, AutoSaveVerdict::off},
        {"incomplete", true, true, &other, false, 10, 0, AutoSaveVerdict::incomplete},
        {"the first", true, true, &other, true, 10, 0, AutoSaveVerdict::save},
        {"the same again", true, false, &saved, true, 10, 100, AutoSaveVerdict::unchanged},
        {"changed too soon", true, false, &other, true, 10, 9, AutoSaveVerdict::tooSoon},
        {"changed in time", true, false, &other, true, 10, 10, AutoSaveVerdict::save},
        {"no interval", true, false, &other, true, 0, 0, AutoSaveVerdict::save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoSave save;
        save.choices = {c.on, c.interval};
        if (!c.nothingSavedYet) save.lastSaved = saved;
        save.lastSavedAt = 1000;
        save.samplesTaken = 1000 + c.secondsSinceSaved * rate;
        EXPECT_EQ(judgeForAutoSave(save, c.picture->data(), c.complete, rate), c.expected);
    }
}

TEST(AutoSaveCompleteness, TheFrameAfterALockOrAFadeIsNot) {
    // The same AutoSave goes through all the calls, because each answer depends on the counts seen
    // by the call before. An unchanged status therefore gives false and then true, and reordering
    // the calls changes the results.
    AutoSave save;
    LockStatus status;
    status.state = LockState::locked;
    status.locksReached = 1;
    EXPECT_FALSE(frameComplete(save, status));  // the lock was reached in this frame
    EXPECT_TRUE(frameComplete(save, status));
    status.framesDuringFades = 1;
    EXPECT_FALSE(frameComplete(save, status));
    EXPECT_TRUE(frameComplete(save, status));
    status.state = LockState::holding;
    EXPECT_FALSE(frameComplete(save, status));
    status.state = LockState::locked;
    status.locksReached = 2;
    EXPECT_FALSE(frameComplete(save, status));
}

// Captures as the station's own picture file, so that a test reads them back without Qt.
class BmpEncoder : public PictureEncoder {
  public:
    // The bytes are not a PNG, although the station still gives the file a .png name. The tests
    // rely on a 54-byte header followed by the pixel rows.
    std::vector<uint8_t> encodePng(const uint8_t* rows) override {
        return encodePictureFile(kLineSamples, kRxShownRows, kRxRowBytes, rows);
    }
};

TxPicture halves(bool leftWhite) {
    TxPicture picture;
    for (int row = 0; row < kTxRows; ++row) {
        for (int column = 0; column < kTxColumns; ++column) {
            const bool left = column < kTxColumns / 2;
            // Comparing the two flags swaps the halves: with leftWhite false, the left cells get 0
            // and the right ones 255.
            picture.cells[row][column] = static_cast<int16_t>(left == leftWhite ? 255 : 0);
        }
    }
    return picture;
}

class StationAutoSave : public testing::Test {
  protected:
    void SetUp() override {
        rig.station.ports.pictureEncoder = &encoder;
        // A fixed clock makes every save ask for the same name, so a second file in a test must
        // get a suffix.
        rig.station.autoSave.utcSeconds = [] { return kChristmasNight; };
        rig.command(SetCaptureFolder{folder.path()});
        rig.command(SetAutoSave{true});
        rig.start();
        // Half a second of silence, so that the signal's onset frames the picture.
        receive(std::vector<uint8_t>(4000, 128));
    }

    void receive(const std::vector<uint8_t>& samples) {
        pending.insert(pending.end(), samples.begin(), samples.end());
        const size_t length = static_cast<size_t>(rig.station.state.frameLength);
        // Only full buffers are handed over. A shorter rest stays in pending and leads the next
        // call's samples, so consecutive send() calls join without a gap.
        while (pending.size() >= length) {
            std::memcpy(rig.input()->queued.front().bytes.data(), pending.data(), length);
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            rig.finishInput();
        }
    }
    void send(const TxPicture& picture, int frames) {
        receive(lock_reception::ownSignal(picture, kLowRate, frames));
    }
    std::vector<std::string> files() const { return folder.entries(); }

    // The station holds a pointer to encoder, so rig is declared after it and is destroyed first.
    TempFolder folder;
    BmpEncoder encoder;
    StationRig rig;
    std::vector<uint8_t> pending;
};

TEST_F(StationAutoSave, AStillPictureIsSavedOnceNeverOverAFileThere) {
    rig.command(SetAutoSaveInterval{2});
    const std::string mine = folder.file("kora-2026-12-25T23-55-01Z.png");
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // signal arrives.
    std::ofstream(mine) << "mine";
    // 20 frames last 14.4 s, several times the 2 s interval, so only the unchanged picture
    // prevents further files.
    send(halves(true), 20);
    const std::vector<std::string> expected = {"kora-2026-12-25T23-55-01Z-2.png",
                                               "kora-2026-12-25T23-55-01Z.png"};
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(readFileBytes(mine), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    // The file is the picture the lock completed: the left half white, the right black.
    const std::vector<uint8_t> bytes = readFileBytes(folder.file(expected[0]));
    // Must stop the test on a wrong size, as the lines below index into the bytes.
    ASSERT_EQ(bytes.size(), 54 + kRowsBytes);
    EXPECT_GT(bytes[54 + 60 * kRxRowBytes + 3 * 10], 200);
    EXPECT_LT(bytes[54 + 60 * kRxRowBytes + 3 * 80], 50);
    EXPECT_NE(std::find(rig.window.statuses.begin(), rig.window.statuses.end(),
                        "Saved " + folder.file(expected[0])),
              rig.window.statuses.end());
}

TEST_F(StationAutoSave, AMovingPictureIsSavedAtMostOncePerInterval) {
    rig.command(SetAutoSaveInterval{3});
    // A picture that changes every second frame, for 30 frames: 21.6 s of signal.
    for (int pair = 0; pair < 15; ++pair) send(halves(pair % 2 == 0), 2);
    const size_t saved = files().size();
    EXPECT_GE(saved, 5u);
    // 21.6 s holds seven full intervals of 3 s, which with the first save allows at most eight
    // files.
    EXPECT_LE(saved, 8u);
}

TEST_F(StationAutoSave, AChangeWaitsForTheIntervalAndTurnedOffNothingIsSaved) {
    ASSERT_EQ(rig.window.view.autoSaveSeconds, kDefaultAutoSaveSeconds);
    send(halves(true), 6);
    // A frame lasts 0.72 s, so the first two sends end after 8.64 s of signal and the third after
    // 12.96 s, on either side of the 10 s interval.
    send(halves(false), 6);
    EXPECT_EQ(files().size(), 1u) << "the change came within 10 s of the first picture";
    send(halves(false), 6);
    EXPECT_EQ(files().size(), 2u) << "the changed picture once 10 s had passed";
    rig.command(ToggleAutoSave{});
    EXPECT_FALSE(rig.window.view.autoSave);
    // This picture differs from the last one saved and runs for 14.4 s, so only the switch can
    // keep it from being saved.
    send(halves(true), 20);
    EXPECT_EQ(files().size(), 2u);
}

}  // namespace
