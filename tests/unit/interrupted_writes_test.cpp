// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C at any moment of encode and decode: what is on disk afterwards is whole or absent,
// never a hidden temporary file or a cut-off file, and the exit status says whether the run
// got to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kRuns = 8;
constexpr uintmax_t kFrameBytes = 5760 * 4;

std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    return entries;
}

// Starts kora, lets it run for a random while, then sends Ctrl-C; its exit status.
int interruptedRun(const std::vector<std::string>& args, std::mt19937& random) {
    KoraProcess child(args);
    std::this_thread::sleep_for(milliseconds(std::uniform_int_distribution<int>(5, 250)(random)));
    child.signal(SIGINT);
    const std::optional<int> status = child.wait(std::chrono::seconds(30));
    return status ? *status : -1;
}

TEST(InterruptedWrites, EncodeLeavesTheWholeFileOrNone) {
    TempFolder folder;
    const std::string picture = folder.file("card.ppm");
    writeTestPicture(picture);
    std::mt19937 random(5);
    for (int run = 0; run < kRuns; ++run) {
        const fs::path out = folder.subfolder("run" + std::to_string(run));
        const fs::path sound = out / "card.wav";
        const int status =
            interruptedRun({"encode", picture, "-o", sound.string(), "--frames", "2000"}, random);
        const std::vector<fs::path> left = entriesOf(out);
        // Stopped while writing (1), or by the signal itself before the program was under way
        // (128 + SIGINT): either way nothing is left. Finished first (0): the whole file.
        if (status == 0) {
            ASSERT_EQ(left, std::vector<fs::path>{sound}) << "run " << run;
            EXPECT_EQ(fs::file_size(sound), 44 + 2000 * kFrameBytes) << "run " << run;
        } else {
            EXPECT_TRUE(status == 1 || status == 128 + SIGINT) << "run " << run << ": " << status;
            EXPECT_TRUE(left.empty()) << "run " << run << ": " << left.front();
        }
    }
}

TEST(InterruptedWrites, DecodeLeavesOnlyWholePictures) {
    TempFolder folder;
    const std::string picture = folder.file("card.ppm");
    writeTestPicture(picture);
    const std::string sound = folder.file("card.wav");
    ASSERT_EQ(runKora({"encode", picture, "-o", sound, "--frames", "1000"}).status, 0);
    std::mt19937 random(6);
    int stoppedPartWay = 0;
    for (int run = 0; run < kRuns; ++run) {
        const fs::path out = folder.subfolder("run" + std::to_string(run));
        const std::vector<std::string> lock =
            run % 2 == 0 ? std::vector<std::string>{} : std::vector<std::string>{"--lock", "off"};
        std::vector<std::string> args = {"decode", sound, "-o", out.string()};
        args.insert(args.end(), lock.begin(), lock.end());
        const int status = interruptedRun(args, random);
        const std::vector<fs::path> pictures = entriesOf(out);
        // Finished (0): every picture. Stopped part way (1): fewer, as a stopped encode fails.
        // Stopped by the signal itself before the program was under way: none.
        if (status == 0) {
            EXPECT_EQ(pictures.size(), 1000u) << "run " << run;
        } else if (status == 1) {
            EXPECT_LT(pictures.size(), 1000u) << "run " << run;
            ++stoppedPartWay;
        } else {
            EXPECT_EQ(status, 128 + SIGINT) << "run " << run;
            EXPECT_TRUE(pictures.empty()) << "run " << run;
        }
        for (const fs::path& entry : pictures) {
            EXPECT_NE(entry.filename().string().front(), '.') << entry;
            EXPECT_EQ(fs::file_size(entry), 34614u) << entry;
        }
    }
    EXPECT_GT(stoppedPartWay, 0);
}

}  // namespace
