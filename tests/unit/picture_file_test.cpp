// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files: the 54-byte header and the rows after it, and writing a file whole: in place
// of an older one, beside one that must be kept, or not at all.
#include "rx/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The rows fill the pixel part exactly: 96 pixels of 3 bytes make 288 a row, and 120 rows make
// 34560 bytes, so the file is 54 + 34560 = 34614 bytes.
TEST(EncodePictureFile, ReceivedPictureLayout) {
    std::vector<uint8_t> rows(120 * 288);
    // The values repeat every 256 bytes but a row is 288 long, so neighbouring rows differ and a
    // swapped or shifted row fails the comparison at the end.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> file = encodePictureFile(96, 120, 288, rows.data());
    ASSERT_EQ(file.size(), 34614u);
    const std::vector<uint8_t> opening(file.begin(), file.begin() + 14);
    // Numbers are stored low byte first: 34614 is 0x8736, hence 0x36, 0x87, and the pixels start
    // at 54, which is 0x36.
    EXPECT_EQ(opening,
              (std::vector<uint8_t>{0x42, 0x4d, 0x36, 0x87, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}));
    EXPECT_EQ(le32(file, 14), 40u);
    EXPECT_EQ(le32(file, 18), 96u);
    EXPECT_EQ(le32(file, 22), 120u);
    EXPECT_EQ(le16(file, 26), 1u);
    EXPECT_EQ(le16(file, 28), 24u);
    EXPECT_EQ(le32(file, 30), 0u);
    // The pixel bytes alone, without the header: 34560 is 0x8700.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 34, file.begin() + 38),
              (std::vector<uint8_t>{0x00, 0x87, 0x00, 0x00}));
    for (size_t offset = 38; offset < 54; offset += 4) EXPECT_EQ(le32(file, offset), 0u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), file.begin() + 54));
}

// Three pixels take 9 bytes, padded to a row of 12. The sizes must come from the padded row: 3 x
// 12 = 36 bytes of pixels and 90 in all, while the width field stays 3.
TEST(EncodePictureFile, SizesFollowTheRowsGiven) {
    const std::vector<uint8_t> rows(3 * 12, 9);
    const std::vector<uint8_t> file = encodePictureFile(3, 3, 12, rows.data());
    ASSERT_EQ(file.size(), 54u + 36u);
    EXPECT_EQ(le32(file, 2), 90u);
    EXPECT_EQ(le32(file, 18), 3u);
    EXPECT_EQ(le32(file, 34), 36u);

    // With no rows the pointer may be null, and the result is the header alone.
    const std::vector<uint8_t> empty = encodePictureFile(96, 0, 0, nullptr);
    ASSERT_EQ(empty.size(), 54u);
    EXPECT_EQ(le32(empty, 2), 54u);
    EXPECT_EQ(le32(empty, 34), 0u);
}

class WriteFileWhole : public ::testing::Test {
  protected:
    // The stream is a temporary, so it is closed, and its bytes written out, by the end of the
    // statement; a test can read or replace the file straight after.
    static void put(const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Lists the folder's entries, so comparing it with the expected names also reveals a temporary
    // file left behind.
    std::vector<std::string> names() const { return temp_.entries(); }

    // Must stay declared before folder_, which is initialised from its path.
    TempFolder temp_;
    const fs::path folder_{temp_.path()};
    const std::vector<uint8_t> bytes_ = std::vector<uint8_t>(300, 0xab);
};

TEST_F(WriteFileWhole, CreatesAnOrdinaryFileAndLeavesNothingElse) {
    const fs::path path = folder_ / "kora 1.BMP";
    std::string error;
    ASSERT_TRUE(writeFileWhole(path, bytes_, ExistingFile::keep, error)) << error;
    EXPECT_EQ(readFileBytes(path), bytes_);
    EXPECT_EQ(names(), std::vector<std::string>{"kora 1.BMP"});
    // A file made the plain way gives the permissions to expect, so the test holds under whatever
    // umask it runs with.
    const fs::path plain = folder_ / "plain";
    put(plain, {});
    EXPECT_EQ(fs::status(path).permissions(), fs::status(plain).permissions())
        << "the permissions of any new file under the umask";
}

TEST_F(WriteFileWhole, ReplaceCutsALongerFileToTheNewLength) {
    const fs::path path = folder_ / "frame-00001.bmp";
    // Longer than the 300 new bytes: writing over it without cutting would leave 4700 old bytes at
    // the end.
    put(path, std::vector<uint8_t>(5000, 0x11));
    std::string error;
    ASSERT_TRUE(writeFileWhole(path, bytes_, ExistingFile::replace, error)) << error;
    EXPECT_EQ(readFileBytes(path), bytes_);
    EXPECT_EQ(names().size(), 1u);
}

TEST_F(WriteFileWhole, KeepRefusesAnExistingFileAndLeavesItAlone) {
    const fs::path path = folder_ / "kora 2.BMP";
    const std::vector<uint8_t> older(40, 0x22);
    put(path, older);
    std::string error;
    EXPECT_FALSE(writeFileWhole(path, bytes_, ExistingFile::keep, error));
    EXPECT_NE(error.find("kora 2.BMP"), std::string::npos) << error;
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(readFileBytes(path), older);
    EXPECT_EQ(names(), std::vector<std::string>{"kora 2.BMP"});
}

TEST_F(WriteFileWhole, FailuresSayWhyAndLeaveNoTemporaryFile) {
    std::string error;
    // The parent folder is missing, and replacing must not create it; the list of names below
    // would show it.
    const fs::path missing = folder_ / "absent" / "kora 1.BMP";
    EXPECT_FALSE(writeFileWhole(missing, bytes_, ExistingFile::replace, error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    const fs::path folderInTheWay = folder_ / "kora 3.BMP";
    fs::create_directory(folderInTheWay);
    // Cleared so that the message of the failure before cannot pass for this one.
    error.clear();
    EXPECT_FALSE(writeFileWhole(folderInTheWay, bytes_, ExistingFile::replace, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(names(), std::vector<std::string>{"kora 3.BMP"});
    EXPECT_TRUE(fs::is_directory(folderInTheWay));
}

// What stands at the name decides: a link to a file is followed and the file it leads to is
// written; a pipe, a device, a folder or a dangling link is refused and left as it was.
TEST_F(WriteFileWhole, FollowsALinkToAFileAndNeverReplacesWhatIsNoFile) {
    std::string error;
    const fs::path real = folder_ / "real.bmp";
    put(real, {1, 2, 3});
    const fs::path link = folder_ / "link.bmp";
    fs::create_symlink(real, link);
    ASSERT_TRUE(writeFileWhole(link, bytes_, ExistingFile::replace, error)) << error;
    // Renaming a new file over the link's own name would turn the link into an ordinary file and
    // leave the real one with its three old bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(real), bytes_);

    const fs::path pipe = folder_ / "pipe.bmp";
    // Opening a pipe for writing waits for a reader, and there is none here, so the refusal has to
    // come before any such open.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path dangling = folder_ / "dangling.bmp";
    fs::create_symlink(folder_ / "absent.bmp", dangling);
    struct Case {
        fs::path path;
        const char* says;
    };
    std::vector<Case> cases = {{pipe, "a pipe"}, {dangling, "leads to no file"}};
    // A device node can be made only with the privilege to; where it can, it is refused too.
    const fs::path device = folder_ / "null.bmp";
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        cases.push_back({device, "a character device"});
    }
    // Taken once every node is made, so the later comparison catches a temporary file, a removed
    // node or a target created through the dangling link.
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(writeFileWhole(c.path, bytes_, ExistingFile::replace, error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Without the privilege no device was made, and there is nothing to check.
    if (fs::exists(device)) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

}  // namespace
