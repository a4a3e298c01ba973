// SPDX-License-Identifier: GPL-3.0-or-later
// The streams a headless command keeps at the sound server: receiving alone plays nothing, and a
// stream on the default device that the server carries elsewhere, because the device has gone,
// says where it went. A private server of the test's own is changed for this.
#include <signal.h>

#include <functional>
#include <thread>

#include "tests/integration/private_sound_server.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The condition is tested before the clock, so it runs at least once, and then every 50 ms until
// it holds or the deadline has passed.
bool waitFor(const std::function<bool()>& done, seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

class StreamMovesTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        // A skip or a fatal failure only returns from the base SetUp, so it has to be looked up
        // here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
        ASSERT_TRUE(server.start());
    }
    // The closing quote is part of the search, so a longer name that merely begins with this one
    // does not match.
    bool hasStream(const char* list, const char* name) const {
        return server.pactl(std::string("list ") + list)
                   .find("media.name = \"" + std::string(name) + "\"") != std::string::npos;
    }

    // Declared first because the server and both paths are initialised from it; it is also
    // destroyed last, after the server.
    TempFolder folder;
    PrivateSoundServer server{folder.file("server")};
    const std::string frames = folder.subfolder("frames");
    const std::string picture = folder.file("picture.ppm");
};

TEST_F(StreamMovesTest, ReceivingOpensNoPlaybackStreamAndLosesNone) {
    KoraProcess child({"receive", "-o", frames, "--audio", "pulse", "--keep-going"},
                      server.clientEnvironment());
    ASSERT_TRUE(waitFor([&] { return hasStream("source-outputs", "kora receive"); }, seconds(5)));
    // The recording stream is already there; the pause gives a playback stream time to show up
    // before its absence is checked.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(hasStream("sink-inputs", "kora transmit"));

    // With --keep-going the command has to outlive its server: it is expected to report the loss
    // and still end with status 0 on SIGINT.
    server.signal(SIGKILL);
    EXPECT_TRUE(
        waitFor([&] { return child.standardError().find("Sound input lost") != std::string::npos; },
                seconds(5)));
    child.signal(SIGINT);
    EXPECT_EQ(child.wait(seconds(5)), 0) << child.standardError();
    EXPECT_EQ(child.standardError().find("Sound output"), std::string::npos)
        << child.standardError();
}

TEST_F(StreamMovesTest, AStreamCarriedOffAnUnloadedDeviceSaysWhereItWent) {
    struct Case {
        std::vector<std::string> args;
        const char* list;
        const char* stream;
        const char* makeDefault;
        const char* said;
    };
    const Case cases[] = {
        {{"transmit", picture, "--loop", "--audio", "pulse"},
         "sink-inputs",
         "kora transmit",
         "set-default-sink kora_spare",
         "kora: Sound output moved to kora_"},
        {{"receive", "-o", frames, "--audio", "pulse"},
         "source-outputs",
         "kora receive",
         "set-default-source kora_spare.monitor",
         "kora: Sound input moved to kora_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // pactl prints the index of the module it loaded, which unload-module needs below; a reply
        // without a digit means no index came back.
        const std::string module =
            server.pactl("load-module module-null-sink sink_name=kora_spare");
        ASSERT_NE(module.find_first_of("0123456789"), std::string::npos) << module;
        // The default has to change before the command starts, so that its stream opens on the
        // spare device.
        server.pactl(c.makeDefault);
        KoraProcess child(c.args, server.clientEnvironment());
        ASSERT_TRUE(waitFor([&] { return hasStream(c.list, c.stream); }, seconds(5)));
        server.pactl("unload-module " + module);
        EXPECT_TRUE(waitFor([&] { return child.standardError().find(c.said) != std::string::npos; },
                            seconds(5)))
            << child.standardError();
        // The text waited for ends at "kora_", which would also fit the spare device, so its name
        // is ruled out separately.
        EXPECT_EQ(child.standardError().find("kora_spare"), std::string::npos)
            << child.standardError();
        child.signal(SIGINT);
        EXPECT_EQ(child.wait(seconds(5)), 0) << child.standardError();
    }
}

}  // namespace
