// SPDX-License-Identifier: GPL-3.0-or-later
// kora receive --record through the real sound server: the recording made while receiving
// decodes with kora decode to the very pictures receive wrote, with the lock and without, from
// an offset, as FLAC and as WAV; and a recording whose run was killed still decodes.
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/integration/sound_server_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string frameName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
    return name;
}

class InputRecordingTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
};

}  // namespace

TEST_F(InputRecordingTest, TheRecordingDecodesToThePicturesReceived) {
    struct Case {
        std::string file;
        std::vector<std::string> settings;
    };
    const std::vector<Case> cases = {
        {"locked.flac", {}},
        {"locked.wav", {}},
        {"manual.flac", {"--lock", "off", "--slant", "864"}},
        // The samples the offset skips are received, so recorded: the same offset decodes them.
        {"offset.flac", {"--lock", "off", "--offset", "6000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string recording = folder.file(c.file);
        const std::string received = folder.subfolder(c.file + "-received");
        const std::string decoded = folder.subfolder(c.file + "-decoded");
        std::vector<std::string> receive = {"receive", "-o",       received, "--frames",
                                            "4",       "--record", recording};
        receive.insert(receive.end(), c.settings.begin(), c.settings.end());
        KoraProcess receiver(receive);
        std::this_thread::sleep_for(milliseconds(300));
        KoraProcess transmitter({"transmit", picture, "--frames", "6", "--audio", "pulse"});
        EXPECT_EQ(transmitter.wait(seconds(30)), 0) << transmitter.standardError();
        ASSERT_EQ(receiver.wait(seconds(30)), 0) << receiver.standardError();
        EXPECT_NE(receiver.standardOutput().find(" of input into " + recording), std::string::npos)
            << receiver.standardOutput();

        std::vector<std::string> decode = {"decode", recording, "-o", decoded, "--overwrite"};
        decode.insert(decode.end(), c.settings.begin(), c.settings.end());
        const CommandResult result = runKora(decode);
        ASSERT_EQ(result.status, 0) << result.err;
        for (int n = 1; n <= 4; ++n) {
            const auto sent = readFileBytes(received + frameName(n));
            ASSERT_FALSE(sent.empty()) << n;
            EXPECT_EQ(readFileBytes(decoded + frameName(n)), sent) << "picture " << n;
        }
    }
}

// A run killed outright leaves a recording that still decodes: the WAV's header is right, the
// FLAC says its length is unknown.
TEST_F(InputRecordingTest, AKilledRunLeavesARecordingThatDecodes) {
    for (const std::string name : {"killed.wav", "killed.flac"}) {
        SCOPED_TRACE(name);
        const std::string recording = folder.file(name);
        const std::string received = folder.subfolder(name + "-received");
        KoraProcess receiver({"receive", "-o", received, "--record", recording, "--lock", "off"});
        std::this_thread::sleep_for(milliseconds(3000));
        receiver.signal(SIGKILL);
        receiver.wait(seconds(5));
        const CommandResult result =
            runKora({"decode", recording, "-o", folder.subfolder(name + "-decoded"), "--lock",
                     "off", "--overwrite"});
        ASSERT_EQ(result.status, 0) << result.err;
        // Three seconds are four frames; all but the last half second or so was written.
        ASSERT_TRUE(result.out.starts_with("Decoded ")) << result.out;
        EXPECT_GE(std::stoi(result.out.substr(std::strlen("Decoded "))), 3) << result.out;
    }
}
