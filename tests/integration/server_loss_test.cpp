// A sound server lost mid-stream: the headless commands say so and exit with status 3 within
// 5 s, keeping every picture already written. A second private server is started for
// this, so the shared one is left alone.
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/integration/sound_server_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ServerLossTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = makeTemporaryFolder("kora-loss");
        ASSERT_FALSE(folder.empty());
        serverFolder = folder + "/server";
        frames = folder + "/frames";
        std::filesystem::create_directories(frames);
        picture = folder + "/picture.ppm";
        writeTestPicture(picture);
    }
    void TearDown() override {
        if (folder.empty()) return;
        serverScript("stop");
        std::filesystem::remove_all(folder);
    }

    int serverScript(const std::string& action) const {
        return std::system(("KORA_PULSE_DIR=" + serverFolder + " " + soundServerScript() + " " +
                            action + " >/dev/null 2>&1")
                               .c_str());
    }
    pid_t serverPid() const {
        std::ifstream pidFile(serverFolder + "/server.pid");
        pid_t pid = 0;
        pidFile >> pid;
        return pid;
    }
    std::map<std::string, std::string> privateServer() const {
        return {{"PULSE_SERVER", "unix:" + serverFolder + "/native"}};
    }

    std::string folder, serverFolder, frames, picture;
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
         {KORA_BINARY, "receive", "-o", frames, "--audio", "pulse"},
         SIGKILL,
         "went away"},
        {"transmit-killed",
         {KORA_BINARY, "transmit", picture, "--loop", "--audio", "pulse"},
         SIGKILL,
         "went away"},
        {"receive-stopped",
         {KORA_BINARY, "receive", "-o", frames, "--audio", "pulse"},
         SIGSTOP,
         "No sound has come from kora_cable.monitor for 2 s"},
        {"transmit-stopped",
         {KORA_BINARY, "transmit", picture, "--loop", "--audio", "pulse"},
         SIGSTOP,
         "has taken no sound for 2 s"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(frames);
        std::filesystem::create_directories(frames);
        ASSERT_EQ(serverScript("start"), 0) << c.name;
        ChildProcess child(c.args, folder + "/" + c.name, privateServer());
        std::this_thread::sleep_for(milliseconds(2000));
        const pid_t server = serverPid();
        ASSERT_GT(server, 0);
        kill(server, c.signal);
        const auto lostAt = std::chrono::steady_clock::now();
        EXPECT_EQ(child.wait(seconds(10)), 3) << c.name << ": " << child.standardError();
        EXPECT_LT(std::chrono::steady_clock::now() - lostAt, seconds(5)) << c.name;
        EXPECT_NE(child.standardError().find(c.message), std::string::npos)
            << c.name << ": " << child.standardError();
        if (c.signal == SIGSTOP) kill(server, SIGCONT);
        serverScript("stop");
        if (c.args[1] != "receive") continue;
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            ++written;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 34614u) << entry.path();
        }
        EXPECT_GE(written, 1) << c.name;
        EXPECT_NE(child.standardOutput().find("received " + std::to_string(written) + " frame"),
                  std::string::npos)
            << c.name << ": " << child.standardOutput();
    }
}

}  // namespace
