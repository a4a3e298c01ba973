// Saving the RX screen: the file's bytes, its name and number, the rule that no existing file
// is replaced, the fallback to the painted rows and the failures, each run in a fresh folder.
#include "rx/picture_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/control_ids.h"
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
    void press() { rig.command(kCapturePictureButtonId); }
    std::vector<std::string> files() const { return folder_.entries(); }

    StationRig rig;
    TempFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace

TEST_F(PictureCapture, WritesTheRxScreenAsDisplayed) {
    press();
    EXPECT_THAT(rig.window.copyRequests, testing::Contains("391,30 96x120"));
    EXPECT_THAT(rig.window.statuses, ElementsAre("Saved kora 1.BMP"));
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
    const BottomUpImage screen = station_fakes::screenArea(391, 30, 96, 120);
    EXPECT_TRUE(std::equal(screen.bytes.begin(), screen.bytes.end(), bytes.begin() + 54));
    EXPECT_EQ(rig.station.state.captureCount, 1);
}

TEST_F(PictureCapture, NumbersRunOnAndRestartAfterARateChange) {
    press();
    press();
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP", "kora 2.BMP"));
    rig.command(kRate11025CommandId);
    EXPECT_EQ(rig.station.state.captureCount, 0);
    press();
    // The restarted numbering skips the files already there.
    EXPECT_THAT(files(), ElementsAre("kora 1.BMP", "kora 2.BMP", "kora 3.BMP"));
    EXPECT_EQ(rig.station.state.captureCount, 3);
}

TEST_F(PictureCapture, NeverReplacesAnExistingFile) {
    std::ofstream("kora 1.BMP") << "older picture";
    std::filesystem::create_directory("kora 2.BMP");
    std::filesystem::create_symlink("missing-target", "kora 3.BMP");
    press();
    EXPECT_THAT(rig.window.statuses, ElementsAre("Saved kora 4.BMP"));
    EXPECT_EQ(rig.station.state.captureCount, 4);
    const std::vector<uint8_t> older = readFileBytes("kora 1.BMP");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older picture");
    EXPECT_FALSE(std::filesystem::exists("missing-target"));
    EXPECT_EQ(readFileBytes("kora 4.BMP").size(), 34614u);
}

TEST_F(PictureCapture, FallsBackToThePaintedRowsWhenTheWindowCannotBeCopied) {
    rig.window.copies = false;
    rig.station.rxPicture.storage.assign(2 + 601 * 288, 0);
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
    rig.window.copies = false;
    press();
    ASSERT_EQ(rig.window.statuses.size(), 1u);
    EXPECT_THAT(rig.window.statuses[0], testing::StartsWith("Could not save kora 1.BMP: "));
    EXPECT_TRUE(files().empty());
    // The next press tries the next number.
    rig.window.copies = true;
    press();
    EXPECT_THAT(files(), ElementsAre("kora 2.BMP"));
}

TEST_F(PictureCapture, ReportsAFolderThatCannotBeWritten) {
    std::filesystem::remove(folder_.path());  // the current folder is gone
    press();
    ASSERT_EQ(rig.window.statuses.size(), 1u);
    EXPECT_THAT(rig.window.statuses[0], testing::StartsWith("Could not save kora 1.BMP: "));
    EXPECT_FALSE(std::filesystem::exists(folder_.path()));
}
