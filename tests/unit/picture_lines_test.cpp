// SPDX-License-Identifier: GPL-3.0-or-later
// kora transceive over the built-in loopback cable says of each picture it writes when (UTC),
// where and what the lock measured, one line each, in the order written; --quiet keeps only
// the summary.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::seconds;

int64_t utcNow() {
    return std::chrono::duration_cast<seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Seconds since 1970 of a time written as 2026-12-25T23:55:01Z.
int64_t utcOf(const std::string& text) {
    std::tm utc{};
    std::istringstream(text) >> std::get_time(&utc, "%Y-%m-%dT%H:%M:%SZ");
    return timegm(&utc);
}

// Each line of out that the pattern matches, as its captured time and file.
std::vector<std::pair<std::string, std::string>> pictureLines(const std::string& out,
                                                              const QRegularExpression& line) {
    std::vector<std::pair<std::string, std::string>> found;
    auto it = line.globalMatch(QString::fromStdString(out));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found.emplace_back(match.captured(1).toStdString(), match.captured(2).toStdString());
    }
    return found;
}

class PictureLinesTest : public ::testing::Test {
  protected:
    void SetUp() override { writeTestPicture(picture); }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string frames = folder.subfolder("frames");
};

}  // namespace

TEST_F(PictureLinesTest, EachPictureWrittenHasItsLine) {
    struct Case {
        std::vector<std::string> settings;
        std::string figures;  // what the line says of the lock
    };
    const std::vector<Case> cases = {
        {{}, R"(locked, clock [+-]\d+ ppm, tuning [+-]\d+ Hz, SNR \d+ dB)"},
        {{"--lock", "off"}, "lock off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures);
        std::vector<std::string> args = {"transceive", picture, "-o",         frames,
                                         "--frames",   "3",     "--overwrite"};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const int64_t started = utcNow();
        const CommandResult result = runKora(args);
        const int64_t ended = utcNow();
        ASSERT_EQ(result.status, 0) << result.err;
        const QRegularExpression line(QString::fromStdString(
            "kora transceive: (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ) (\\S+), " + c.figures +
            "\n"));
        const auto found = pictureLines(result.out, line);
        ASSERT_EQ(found.size(), 3u) << result.out;
        for (size_t n = 0; n < found.size(); ++n) {
            EXPECT_EQ(found[n].second, frames + "/frame-0000" + std::to_string(n + 1) + ".bmp");
            const int64_t written = utcOf(found[n].first);
            EXPECT_GE(written, started);
            EXPECT_LE(written, ended);
        }
    }
}

TEST_F(PictureLinesTest, QuietKeepsOnlyTheSummary) {
    const CommandResult result =
        runKora({"transceive", picture, "-o", frames, "--frames", "2", "--quiet"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("frame-0000"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("received 2 frames into "), std::string::npos) << result.out;
}
