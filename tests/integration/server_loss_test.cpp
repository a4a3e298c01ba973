// A sound server that dies mid-stream: the headless commands say so and exit with status 3
// within 5 s, keeping every picture already written. A second private server is started for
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
    void killServer() const {
        std::ifstream pidFile(serverFolder + "/server.pid");
        pid_t pid = 0;
        pidFile >> pid;
        ASSERT_GT(pid, 0);
        kill(pid, SIGKILL);
    }
    std::map<std::string, std::string> privateServer() const {
        return {{"PULSE_SERVER", "unix:" + serverFolder + "/native"}};
    }

    std::string folder, serverFolder, frames, picture;
};

TEST_F(ServerLossTest, KillingTheServerEndsTheCommandWithStatusThree) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool writesFrames;
    };
    const std::vector<Case> cases = {
        {"receive", {KORA_BINARY, "receive", "-o", frames, "--audio", "pulse"}, true},
        {"transmit", {KORA_BINARY, "transmit", picture, "--loop", "--audio", "pulse"}, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(serverScript("start"), 0) << c.name;
        ChildProcess child(c.args, folder + "/" + c.name, privateServer());
        std::this_thread::sleep_for(milliseconds(2000));
        killServer();
        const auto killedAt = std::chrono::steady_clock::now();
        EXPECT_EQ(child.wait(seconds(10)), 3) << c.name << ": " << child.standardError();
        EXPECT_LT(std::chrono::steady_clock::now() - killedAt, seconds(5)) << c.name;
        EXPECT_NE(child.standardError().find("went away"), std::string::npos)
            << child.standardError();
        serverScript("stop");
        if (!c.writesFrames) continue;
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            ++written;
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 34614u) << entry.path();
        }
        EXPECT_GE(written, 1);
        EXPECT_NE(child.standardOutput().find("received " + std::to_string(written) + " frame"),
                  std::string::npos)
            << child.standardOutput();
    }
}

}  // namespace
