// SPDX-License-Identifier: GPL-3.0-or-later
// The headless commands run as a separate process over the built-in loopback cable: option
// errors, a missing sound server, Ctrl-C, and a picture sent and received in TX+RX mode.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/support/kora_process.h"
#include "tests/support/lock_summary_text.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class HeadlessCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override { writeTestPicture(picture); }
    int framesWritten() const { return countFiles(frames, ".bmp"); }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string frames = folder.subfolder("frames");
    // Clients must not find a real server through these.
    const EnvironmentChanges noServer = {{"PULSE_SERVER", "unix:/nonexistent/kora-test/native"}};
};

TEST_F(HeadlessCommandsTest, BadOptionsExitWithStatusTwoAndOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"receive"},
        {"receive", "-o", "/proc/version/folder"},
        {"receive", "-o", "FRAMES", "--rate", "9000"},
        {"receive", "-o", "FRAMES", "--audio", "alsa"},
        {"receive", "-o", "FRAMES", "--frames", "0"},
        {"receive", "-o", "FRAMES", "--lock", "off", "--slant", "5000"},
        {"receive", "-o", "FRAMES", "--slant", "864"},
        {"transceive", "PICTURE", "-o", "FRAMES", "--lock", "off", "--roll", "5"},
        {"transmit"},
        {"transmit", "/nonexistent/picture.png"},
        {"transmit", "PICTURE", "--loop", "--frames", "2"},
        {"transmit", "PICTURE", "--input-device", "x"},
        {"transceive", "PICTURE"},
        {"devices", "extra"},
    };
    for (std::vector<std::string> args : cases) {
        std::string shown;
        for (std::string& arg : args) {
            if (arg == "FRAMES") arg = frames;
            if (arg == "PICTURE") arg = picture;
            shown += arg + " ";
        }
        KoraProcess child(args, noServer);
        EXPECT_EQ(child.wait(seconds(10)), 2) << shown;
        const std::string error = child.standardError();
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << shown << ": " << error;
        EXPECT_EQ(error.rfind("kora " + args[0] + ": ", 0), 0u) << error;
    }
}

// Receiving nothing from a cable no one plays into would be a failure reported as success:
// without a server the sound commands stop unless the cable is asked for.
TEST_F(HeadlessCommandsTest, NoServerAnsweringIsSoundLostUnlessTheCableIsAskedFor) {
    const std::vector<std::vector<std::string>> refused = {
        {"receive", "-o", frames},
        {"receive", "-o", frames, "--audio", "pulse", "--input-device", "no-such-device"},
        {"transmit", picture},
        {"transceive", picture, "-o", frames, "--output-device", "no-such-device"},
    };
    for (const std::vector<std::string>& args : refused) {
        KoraProcess child(args, noServer);
        EXPECT_EQ(child.wait(seconds(5)), 3) << args[0] << " " << args.back();
        EXPECT_NE(child.standardError().find("No sound server answered"), std::string::npos)
            << child.standardError();
        EXPECT_NE(child.standardError().find("--audio loopback"), std::string::npos)
            << child.standardError();
    }
    EXPECT_EQ(framesWritten(), 0);

    // The cable carries silence: only the manual chain makes pictures of it.
    KoraProcess cable(
        {"receive", "-o", frames, "--frames", "1", "--lock", "off", "--audio", "loopback"},
        noServer);
    EXPECT_EQ(cable.wait(seconds(10)), 0) << cable.standardError();
    EXPECT_EQ(framesWritten(), 1);
}

TEST_F(HeadlessCommandsTest, CtrlCStopsReceivingCleanlyWithEveryFileWhole) {
    KoraProcess child({"receive", "-o", frames, "--audio", "loopback", "--lock", "off"});
    // Interrupt once two pictures are out, however slowly the process got going.
    const auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (framesWritten() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(50));
    }
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(seconds(5)), 0) << child.standardError();
    EXPECT_GE(framesWritten(), 2);
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 34614u) << entry.path();
    }
    EXPECT_NE(child.standardOutput().find("input buffers lost: 0"), std::string::npos)
        << child.standardOutput();
}

TEST_F(HeadlessCommandsTest, TransceiveOverTheCableReceivesThePictureSent) {
    KoraProcess child(
        {"transceive", picture, "-o", frames, "--frames", "4", "--lock", "off", "--slant", "864"});
    ASSERT_EQ(child.wait(seconds(20)), 0) << child.standardError();
    ASSERT_EQ(framesWritten(), 4);
    // Two silent frames go out first; the fourth frame received is a whole picture.
    TxPicture sent;
    std::string error;
    ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    EXPECT_GE(picture_match::alignedCorrelation(frames + "/frame-00004.bmp", sent), 0.9);
    EXPECT_LT(picture_match::alignedCorrelation(frames + "/frame-00001.bmp", sent), 0.5);
    EXPECT_NE(child.standardOutput().find("output buffers lost: 0"), std::string::npos)
        << child.standardOutput();
}

TEST_F(HeadlessCommandsTest, TransceiveWithTheLockWritesOneFramedPicturePerFrame) {
    KoraProcess child({"transceive", picture, "-o", frames, "--frames", "3"});
    ASSERT_EQ(child.wait(seconds(20)), 0) << child.standardError();
    ASSERT_EQ(framesWritten(), 3);
    TxPicture sent;
    std::string error;
    ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
    // The two silent frames sent first make no picture: every one written is the picture,
    // standing where it was sent.
    for (int n = 1; n <= 3; ++n) {
        const std::string path = frames + "/frame-0000" + std::to_string(n) + ".bmp";
        EXPECT_GE(picture_match::shownCorrelation(picture_match::readBmpGrey(path), sent, false),
                  0.9)
            << path;
    }
    const std::string out = child.standardOutput();
    EXPECT_NE(out.find("received 3 frames into "), std::string::npos) << out;
    const std::optional<LockSummaryText> lock = readLockSummary(out);
    ASSERT_TRUE(lock) << out;
    // Nothing is sent before the third frame's time.
    EXPECT_GE(lock->frame, 3) << out;
    EXPECT_NE(out.find("output buffers lost: 0"), std::string::npos) << out;
}

}  // namespace
