// SPDX-License-Identifier: GPL-3.0-or-later
// How decode writes its pictures, from the outside: BMP or PNG, enlarged by whole factors with
// every received pixel kept as a square, and into a folder that is made when it is missing.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

class PictureOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeTestPicture(picture);
        CommandResult encoded = runKora({"encode", picture, "-o", sound, "--frames", "2"});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
    }

    CommandResult decode(const std::string& pictures, const std::vector<std::string>& options) {
        std::vector<std::string> args = {"decode", sound, "-o", pictures, "--lock", "off"};
        args.insert(args.end(), options.begin(), options.end());
        return runKora(args);
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string sound = folder.file("picture.wav");
};

}  // namespace

// Every format and scale shows the same received picture: pixel x, y of the plain BMP fills the
// square scale x scale at (scale x, scale y).
TEST_F(PictureOutputTest, FormatsAndScalesShowTheSamePicture) {
    const std::string plain = folder.file("plain");
    CommandResult reference = decode(plain, {});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const QImage original(QString::fromStdString(plain + "/frame-00001.bmp"));
    ASSERT_EQ(original.size(), QSize(96, 120));
    // The default file is the station's own 24-bit BMP.
    EXPECT_EQ(readFileBytes(plain + "/frame-00001.bmp").size(), 34614u);

    struct Case {
        std::string format;
        int scale;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"bmp", 1, "frame-00002.bmp"},
        {"bmp", 2, "frame-00002.bmp"},
        {"png", 1, "frame-00002.png"},
        {"png", 3, "frame-00002.png"},
    };
    const QImage second(QString::fromStdString(plain + "/frame-00002.bmp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + " x" + std::to_string(c.scale));
        const std::string pictures = folder.file(c.format + std::to_string(c.scale));
        CommandResult result =
            decode(pictures, {"--format", c.format, "--scale", std::to_string(c.scale)});
        ASSERT_EQ(result.status, 0) << result.err;
        const QImage written(QString::fromStdString(pictures + "/" + c.name));
        ASSERT_EQ(written.size(), QSize(96 * c.scale, 120 * c.scale));
        int differing = 0;
        for (int y = 0; y < written.height(); ++y) {
            for (int x = 0; x < written.width(); ++x) {
                differing += written.pixel(x, y) != second.pixel(x / c.scale, y / c.scale);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PictureOutputTest, AMissingFolderIsMadeWithItsParents) {
    const std::string pictures = folder.file("a/b/c");
    CommandResult result = decode(pictures, {});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(countFiles(pictures, ".bmp"), 2);

    // A file in the way of the folder's path is bad input, and nothing is made.
    std::ofstream(folder.file("plain-file")) << "not a folder";
    const std::string blocked = folder.file("plain-file/pictures");
    CommandResult refused = decode(blocked, {});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("plain-file is a file"), std::string::npos) << refused.err;
    // A decode that fails before its first picture leaves no folder behind.
    CommandResult missing =
        runKora({"decode", folder.file("missing.wav"), "-o", folder.file("never/made")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(std::filesystem::exists(folder.file("never")));
}

// PNG pictures of an earlier run are kept as BMP ones are: refused, or numbered on after.
TEST_F(PictureOutputTest, EarlierPicturesOfEitherFormatAreKept) {
    const std::string pictures = folder.file("pictures");
    ASSERT_EQ(decode(pictures, {"--format", "png"}).status, 0);
    CommandResult refused = decode(pictures, {});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("frame-00001.png to frame-00002.png"), std::string::npos)
        << refused.err;
    ASSERT_EQ(decode(pictures, {"--continue"}).status, 0);
    EXPECT_EQ(countFiles(pictures, ".png"), 2);
    EXPECT_TRUE(std::filesystem::exists(pictures + "/frame-00003.bmp"));
    EXPECT_TRUE(std::filesystem::exists(pictures + "/frame-00004.bmp"));
}
