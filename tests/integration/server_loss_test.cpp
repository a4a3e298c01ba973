// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server lost mid-stream: the headless commands say so and exit with status 3 within
// 5 s, keeping every picture already written. A second private server is started for
// this, so the shared one is left alone.
#include <signal.h>

#include <filesystem>
#include <thread>

#include "tests/integration/private_sound_server.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each case gets a fresh start of the private server and one child command; the server is then
// killed or frozen under the child, and the child's exit status, its timing and what it printed
// are checked. The receive cases also compare the pictures left in the folder with the count the
// child reports.
class ServerLossTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be looked for here.
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
    }

    // Declared first because the members below build their paths from it, and destroyed last,
    // after the server has been stopped.
    TempFolder folder;
    PrivateSoundServer server{folder.file("server")};
    const std::string frames = folder.subfolder("frames");
    const std::string picture = folder.file("picture.ppm");
};

// A server killed outright drops the connection; a stopped one just goes quiet, which the
// streams notice after 2 s without sound.
TEST_F(ServerLossTest, LosingTheServerEndsTheCommandWithStatusThree) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"receive-killed",
         {"receive", "-o", frames, "--audio", "pulse", "--lock", "off"},
         SIGKILL,
         "went away"},
        {"transmit-killed",
         {"transmit", picture, "--loop", "--audio", "pulse"},
         SIGKILL,
         "went away"},
        {"receive-stopped",
         {"receive", "-o", frames, "--audio", "pulse", "--lock", "off"},
         SIGSTOP,
         "No sound has come from kora_cable.monitor for 2 s"},
        {"transmit-stopped",
         {"transmit", picture, "--loop", "--audio", "pulse"},
         SIGSTOP,
         "has taken no sound for 2 s"},
    };
    for (const Case& c : cases) {
        // The receive cases share this folder, so leftovers would be counted as this case's
        // pictures.
        std::filesystem::remove_all(frames);
        std::filesystem::create_directories(frames);
        ASSERT_TRUE(server.start()) << c.name;
        KoraProcess child(c.args, server.clientEnvironment());
        std::this_thread::sleep_for(milliseconds(2000));
        const pid_t serverProcess = server.pid();
        // pid() gives 0 when it can read none, and kill(0, ...) would signal the test's own
        // process group.
        ASSERT_GT(serverProcess, 0);
        kill(serverProcess, c.signal);
        const auto lostAt = std::chrono::steady_clock::now();
        // Waiting 10 s, beyond the 5 s limit below, lets a late exit still show its status.
        EXPECT_EQ(child.wait(seconds(10)), 3) << c.name << ": " << child.standardError();
        EXPECT_LT(std::chrono::steady_clock::now() - lostAt, seconds(5)) << c.name;
        EXPECT_NE(child.standardError().find(c.message), std::string::npos)
            << c.name << ": " << child.standardError();
        // A frozen process does not act on an ordinary termination signal until it is continued.
        // This comes after the child's exit, so the server cannot recover under it.
        if (c.signal == SIGSTOP) kill(serverProcess, SIGCONT);
        server.stop();
        if (c.args[0] != "receive") continue;
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            ++written;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 34614u) << entry.path();
        }
        EXPECT_GE(written, 1) << c.name;
        // Ending at "frame" matches both "received 1 frame" and "received 2 frames".
        EXPECT_NE(child.standardOutput().find("received " + std::to_string(written) + " frame"),
                  std::string::npos)
            << c.name << ": " << child.standardOutput();
    }
}

}  // namespace
