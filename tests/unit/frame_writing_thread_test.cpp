// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures written on a thread of their own: every one given, in order, as the writer on the
// caller's thread writes it; and none after one that could not be written.
#include "files/frame_writing_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/picture_encoding.h"
#include "rx/rx_picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<uint8_t> pictureNumbered(int n) {
    std::vector<uint8_t> rows(static_cast<size_t>(kRxShownRows) * kRxRowBytes);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 13 + n * 7);
    return rows;
}

PictureSeries seriesIn(const std::string& folder, PictureFormat format) {
    PictureSeries series;
    series.folder = folder;
    series.format = format;
    return series;
}

// More than wait at once, and not a whole number of the writer's wake-ups, in both formats.
TEST(FrameWritingThread, WritesEveryPictureInTheOrderGiven) {
    constexpr int kPictures = 2 * static_cast<int>(FrameWritingThread::kMostWaiting) + 11;
    for (PictureFormat format : {PictureFormat::bmp, PictureFormat::png}) {
        TempFolder temp;
        const std::string folder = temp.file("pictures");
        {
            FrameWritingThread writer(seriesIn(folder, format));
            for (int n = 1; n <= kPictures; ++n)
                ASSERT_TRUE(writer.write(pictureNumbered(n).data()));
            EXPECT_EQ(writer.given(), kPictures);
            std::string error;
            ASSERT_TRUE(writer.finish(error)) << error;
            EXPECT_EQ(writer.written(), kPictures);
        }
        for (int n = 1; n <= kPictures; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(readFileBytes(folder + "/" + frameFileName(n, format)),
                      encodeReceivedPicture(pictureNumbered(n).data(), format, 1));
        }
        EXPECT_EQ(countFiles(folder, format == PictureFormat::png ? ".png" : ".bmp"), kPictures);
    }
}

TEST(FrameWritingThread, PicturesLeftWaitingAreWrittenWhenItGoes) {
    TempFolder temp;
    const std::string folder = temp.file("pictures");
    {
        FrameWritingThread writer(seriesIn(folder, PictureFormat::bmp));
        for (int n = 1; n <= 3; ++n) ASSERT_TRUE(writer.write(pictureNumbered(n).data()));
    }
    EXPECT_EQ(countFiles(folder, ".bmp"), 3);
}

// A folder in the place of the fifth picture: it is not replaced, the series stops there, and
// the error names it.
TEST(FrameWritingThread, NothingIsWrittenAfterAPictureThatCouldNotBe) {
    TempFolder temp;
    const std::string folder = temp.subfolder("pictures");
    const std::string inTheWay = folder + "/" + frameFileName(5);
    mkdir(inTheWay.c_str(), 0755);
    FrameWritingThread writer(seriesIn(folder, PictureFormat::bmp));
    // More than can wait at once: some are refused once the failure is known.
    const int given = 3 * static_cast<int>(FrameWritingThread::kMostWaiting);
    int taken = 0;
    for (int n = 1; n <= given; ++n) taken += writer.write(pictureNumbered(n).data());
    std::string error;
    EXPECT_FALSE(writer.finish(error));
    EXPECT_TRUE(error.starts_with(inTheWay + ": ")) << error;
    EXPECT_EQ(writer.written(), 4);
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.write(pictureNumbered(given + 1).data()));
    EXPECT_LT(taken, given) << "a write is refused once the failure is known";
    EXPECT_EQ(countFiles(folder, ".bmp"), 5) << "the four pictures and the folder in the way";
    EXPECT_EQ(temp.entries(), std::vector<std::string>{"pictures"});
}

}  // namespace
