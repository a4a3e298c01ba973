// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the RX picture: the file's bytes from the locked or the manual picture, its name and
// number, the rule that no existing file is replaced and the failures, each run in a fresh
// folder.
#include "station/picture_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "adapters/qt/control_ids.h"
#include "files/capture_encoder.h"
#include "station_fakes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

class PictureCapture : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        rig.start();
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    void press() { rig.command(CapturePicture{}); }
    // The full path the status line names.
    std::string saved(const std::string& name) const { return "Saved " + folder_.file(name); }
    std::vector<std::string> files() const { return folder_.entries(); }

    StationRig rig;
    TempFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace

TEST_F(PictureCapture, WritesTheLockedPictureAsDisplayed) {
    rig.finishInput();
    ASSERT_TRUE(rig.station.lock.receiver);
    press();
    EXPECT_THAT(rig.window.statuses, ElementsAre(saved("kora 1.BMP")));
    const std::vector<uint8_t> bytes = readFileBytes("kora 1.BMP");
    ASSERT_EQ(bytes.size(), 34614u);
    EXPECT_EQ(bytes[0], 0x42);
    EXPECT_EQ(bytes[1], 0x4D);
    EXPECT_EQ(le32(bytes, 2), 34614u);
    EXPECT_EQ(le32(bytes, 10), 54u);
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(le32(bytes, 18), 96u);
    EXPECT_EQ(le32(bytes, 22), 120u);
    EXPECT_EQ(le32(bytes, 34), 34560u);
    // The pixels are the rows the window was given to show.
    ASSERT_EQ(rig.window.lastPainted.size(), 34560u);
    EXPECT_TRUE(std::equal(rig.window.lastPainted.begin(), rig.window.lastPainted.end(),
                           bytes.begin() + 54));
    EXPECT_EQ(rig.station.state.captureCount, 1);
}

TEST_F(PictureCapture, NumbersRunOnAndRestartAfterARateChange) {
    rig.finishInput();
    press();
    press();
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP", "kora 2.BMP"));
    rig.command(ChangeRate{kHighRate});
    EXPECT_EQ(rig.station.state.captureCount, 0);
    rig.finishInput();
    press();
    // The restarted numbering skips the files already there.
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP", "kora 2.BMP", "kora 3.BMP"));
    EXPECT_EQ(rig.station.state.captureCount, 3);
}

TEST_F(PictureCapture, NeverReplacesAnExistingFile) {
    std::ofstream("kora 1.BMP") << "older picture";
    std::filesystem::create_directory("kora 2.BMP");
    std::filesystem::create_symlink("missing-target", "kora 3.BMP");
    rig.finishInput();
    press();
    EXPECT_THAT(rig.window.statuses, ElementsAre(saved("kora 4.BMP")));
    EXPECT_EQ(rig.station.state.captureCount, 4);
    const std::vector<uint8_t> older = readFileBytes("kora 1.BMP");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older picture");
    EXPECT_FALSE(std::filesystem::exists("missing-target"));
    EXPECT_EQ(readFileBytes("kora 4.BMP").size(), 34614u);
}

TEST_F(PictureCapture, WithTheLockOffWritesTheManualChainsPaintedRows) {
    rig.command(ToggleLock{});
    ASSERT_FALSE(rig.station.lock.enabled);
    rig.finishInput();
    for (size_t i = 0; i < rig.station.rxPicture.storage.size(); ++i) {
        rig.station.rxPicture.storage[i] = static_cast<uint8_t>(i * 13);
    }
    press();
    const std::vector<uint8_t> bytes = readFileBytes("kora 1.BMP");
    ASSERT_EQ(bytes.size(), 34614u);
    const uint8_t* rows = paintedRows(rig.station.rxPicture);
    EXPECT_TRUE(std::equal(rows, rows + 34560, bytes.begin() + 54));
}

TEST_F(PictureCapture, ReportsWhenThereIsNothingToSave) {
    struct Case {
        const char* name;
        bool lock;
    };
    for (const Case& c : {Case{"locked", true}, Case{"manual", false}}) {
        SCOPED_TRACE(c.name);
        StationRig fresh;
        fresh.start();
        if (!c.lock) fresh.command(ToggleLock{});
        ASSERT_EQ(fresh.station.lock.enabled, c.lock);
        fresh.command(CapturePicture{});
        ASSERT_EQ(fresh.window.statuses.size(), 1u);
        EXPECT_EQ(fresh.window.statuses[0], "Could not save " + folder_.path() + "/kora " +
                                                std::to_string(fresh.station.state.captureCount) +
                                                ".BMP: nothing has been received yet");
        // The next press, once a buffer has come, tries the next number.
        fresh.finishInput();
        fresh.command(CapturePicture{});
        EXPECT_EQ(fresh.window.statuses.back(),
                  saved("kora " + std::to_string(fresh.station.state.captureCount) + ".BMP"));
    }
    EXPECT_THAT(files(), ElementsAre("kora 2.BMP", "kora 3.BMP"));
}

TEST_F(PictureCapture, ReportsAFolderThatCannotBeWritten) {
    std::filesystem::remove(folder_.path());  // the current folder is gone
    press();
    ASSERT_EQ(rig.window.statuses.size(), 1u);
    EXPECT_THAT(rig.window.statuses[0], testing::StartsWith("Could not save "));
    EXPECT_THAT(rig.window.statuses[0], testing::HasSubstr("kora 1.BMP: "));
    EXPECT_FALSE(std::filesystem::exists(folder_.path()));
}

TEST_F(PictureCapture, GoesToTheChosenFolderMadeWhenMissing) {
    const std::string chosen = folder_.file("Pictures/kora");
    rig.window.folderAnswer = chosen;
    rig.command(ChooseCaptureFolder{});
    ASSERT_EQ(rig.window.folderQuestions.size(), 1u);
    // The dialog starts at the folder in use.
    EXPECT_EQ(rig.window.folderQuestions[0], "Capture folder from " + folder_.path());
    EXPECT_EQ(rig.window.statuses.back(), "Captures are saved in " + chosen);
    rig.finishInput();
    press();
    EXPECT_EQ(rig.window.statuses.back(), "Saved " + chosen + "/kora 1.BMP");
    EXPECT_EQ(readFileBytes(chosen + "/kora 1.BMP").size(), 34614u);

    // Cancelling the dialog keeps the folder.
    rig.window.folderAnswer.reset();
    rig.command(ChooseCaptureFolder{});
    EXPECT_EQ(rig.station.captures.folder, chosen);
}

TEST_F(PictureCapture, AFolderThatCannotBeMadeIsReported) {
    std::ofstream("plain-file") << "not a folder";
    rig.station.captures.folder = folder_.file("plain-file/kora");
    rig.finishInput();
    press();
    EXPECT_THAT(rig.window.statuses.back(),
                testing::StartsWith("Could not save " + folder_.file("plain-file/kora/kora 1.BMP") +
                                    ": the folder cannot be made"));
}

TEST_F(PictureCapture, PngCapturesShareTheNumbersAndShowTheSamePixels) {
    CaptureEncoder encoder;
    rig.station.ports.pictureEncoder = &encoder;
    rig.command(ToggleLock{});
    rig.finishInput();
    press();
    rig.command(ToggleCapturePng{});
    EXPECT_TRUE(rig.window.view.capturePng);
    std::ofstream("kora 2.BMP") << "a picture of another run";
    press();
    // kora 2 is taken in BMP: the PNG takes the next number.
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP", "kora 2.BMP", "kora 3.PNG"));
    EXPECT_EQ(rig.window.statuses.back(), saved("kora 3.PNG"));
    const QImage png(QString::fromStdString(folder_.file("kora 3.PNG")));
    ASSERT_EQ(png.size(), QSize(96, 120));
    const uint8_t* rows = paintedRows(rig.station.rxPicture);
    // Screen row 0 is the last of the bottom-up rows.
    for (int y : {0, 60, 119}) {
        const uint8_t* pixel = rows + (119 - y) * 288 + 3 * 40;
        EXPECT_EQ(png.pixel(40, y), qRgb(pixel[2], pixel[1], pixel[0])) << "row " << y;
    }

    // Without an encoder the station says so and writes nothing.
    rig.station.ports.pictureEncoder = nullptr;
    press();
    EXPECT_THAT(rig.window.statuses.back(), testing::HasSubstr("could not be encoded"));
    EXPECT_EQ(files().size(), 3u);
}

// A picture the Monitor's strip shows is saved through the station as a capture is, and the
// view says whether it was written; rows of another size are refused, with nothing written.
TEST_F(PictureCapture, APictureFromTheMonitorIsSavedAndTheViewSaysSo) {
    std::vector<uint8_t> rows(kRxScreenBytes);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7);
    rig.command(SaveReceivedPicture{rows});
    EXPECT_THAT(rig.window.statuses, ElementsAre(saved("kora 1.BMP")));
    EXPECT_TRUE(rig.window.view.latestCaptureSaved);
    const std::vector<uint8_t> bytes = readFileBytes("kora 1.BMP");
    ASSERT_EQ(bytes.size(), 34614u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), bytes.begin() + 54));

    rig.command(SaveReceivedPicture{std::vector<uint8_t>(100)});
    EXPECT_FALSE(rig.window.view.latestCaptureSaved);
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP"));
}
