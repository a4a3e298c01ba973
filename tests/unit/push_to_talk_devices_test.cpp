// SPDX-License-Identifier: GPL-3.0-or-later
// Each push-to-talk method against a real part: Hamlib's dummy rig in the process and behind a
// rigctld server (its PTT state read back by rigctl), a pseudo-terminal's missing modem lines,
// and a file standing in for a CM108 hidraw device, which keeps every report written.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "adapters/ptt/cm108_ptt.h"
#include "adapters/ptt/ptt_choice.h"
#include "tests/support/rig_server.h"
#include "tests/support/temp_folder.h"

using testing::HasSubstr;

namespace {

// Parses and opens in one step. Either failure gives null with its reason in error, so the tests
// need not tell a bad text from a device that cannot be opened. The polarity is no part of the
// text and is set on the choice separately.
std::unique_ptr<PushToTalk> open(const std::string& text, std::string& error,
                                 bool inverted = false) {
    PttChoice choice;
    choice.inverted = inverted;
    if (!parsePttChoice(text, choice, error)) return nullptr;
    return openPushToTalk(choice, error);
}

// Reports lie back to back, five bytes each: byte 2 of report 1 is at 5 * 1 + 2 = 7. The division
// drops an incomplete report at the end, and an empty file gives no reports.
std::vector<Cm108Report> reportsIn(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<Cm108Report> reports(bytes.size() / 5);
    for (size_t i = 0; i < reports.size(); ++i) {
        for (size_t j = 0; j < 5; ++j) reports[i][j] = static_cast<uint8_t>(bytes[5 * i + j]);
    }
    return reports;
}

}  // namespace

TEST(PushToTalkDevices, TheDummyRigIsKeyedAndReadBackDirectly) {
    std::string error;
    auto rig = open("cat:1:/dev/null", error);
    ASSERT_TRUE(rig) << error;
    EXPECT_EQ(rig->name(), "rig model 1 on /dev/null");
    // Opening must not key the rig, so confirming fails before key() as it does after release().
    EXPECT_FALSE(rig->confirmKeyed(error));
    EXPECT_THAT(error, HasSubstr("no longer keyed"));
    ASSERT_TRUE(rig->key(error)) << error;
    EXPECT_TRUE(rig->confirmKeyed(error)) << error;
    ASSERT_TRUE(rig->release(error)) << error;
    EXPECT_FALSE(rig->confirmKeyed(error));
}

// The state is read through the server's own pttState(), not through the object under test, so a
// key() that merely reported success would be caught.
TEST(PushToTalkDevices, ARigServerIsKeyedAsAnotherClientSeesIt) {
    RigServer server;
    ASSERT_TRUE(server.running()) << "rigctld did not start";
    std::string error;
    {
        auto rig = open("rigctld:127.0.0.1:" + std::to_string(server.port()), error);
        ASSERT_TRUE(rig) << error;
        EXPECT_EQ(server.pttState(), "0");
        ASSERT_TRUE(rig->key(error)) << error;
        EXPECT_EQ(server.pttState(), "1");
        EXPECT_TRUE(rig->confirmKeyed(error)) << error;
        ASSERT_TRUE(rig->release(error)) << error;
        EXPECT_EQ(server.pttState(), "0");
        // Left keyed on purpose: the block ends here and destroys rig, and the check after it
        // needs that destruction to release the radio.
        ASSERT_TRUE(rig->key(error)) << error;
    }
    // Closed while keyed: released on the way.
    EXPECT_EQ(server.pttState(), "0");
}

TEST(PushToTalkDevices, ARigServerThatGoesAwayIsNoticed) {
    RigServer server;
    ASSERT_TRUE(server.running()) << "rigctld did not start";
    std::string error;
    auto rig = open("rigctld:" + server.address(), error);
    ASSERT_TRUE(rig) << error;
    ASSERT_TRUE(rig->key(error)) << error;
    // Stopped while the radio is keyed, so confirmKeyed() has to notice the loss instead of
    // relying on the earlier successful key().
    server.stop();
    EXPECT_FALSE(rig->confirmKeyed(error));
    EXPECT_THAT(error, HasSubstr("rigctld at " + server.address()));

    // A fresh open against the stopped server must fail at once, and its message replaces the one
    // left in error by the check above.
    auto none = open("rigctld:" + server.address(), error);
    EXPECT_FALSE(none);
    EXPECT_THAT(error, HasSubstr("cannot open rigctld at " + server.address()));
}

TEST(PushToTalkDevices, DevicesThatCannotKeyAreRefusedWithTheReason) {
    // The terminal side must be granted and unlocked before its partner device can be opened;
    // otherwise the rts and dtr cases would fail on opening and never reach the check for modem
    // lines.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string pty = ptsname(terminal);
    // The two missing devices expect only the start of the system's error text, and the last case
    // fails on the model number although its device exists.
    const std::pair<std::string, std::string> cases[] = {
        {"rts:" + pty, pty + " has no modem control lines (RTS, DTR): it is not a serial port"},
        {"dtr:" + pty, pty + " has no modem control lines (RTS, DTR): it is not a serial port"},
        {"rts:/dev/kora-no-such-port", "cannot open /dev/kora-no-such-port: No such file"},
        {"cm108:/dev/kora-no-such-hidraw", "cannot open /dev/kora-no-such-hidraw: No such file"},
        {"cat:999999:/dev/null", "Hamlib knows no rig model 999999"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(open(text, error));
        EXPECT_THAT(error, HasSubstr(reason));
    }
    // Kept open until the cases are done, because the device named by pty depends on this side.
    close(terminal);
}

TEST(PushToTalkDevices, TheCm108InterfaceGetsOneReportPerChange) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        // A new folder for each polarity, so the second pass does not count the reports of the
        // first.
        TempFolder folder;
        const std::string device = folder.file("hidraw");
        std::ofstream(device).close();
        std::string error;
        {
            // Destroyed at the end of the block, before the file is read, so that the report
            // written on closing is there to be compared.
            auto gpio = open("cm108:" + device + ":2", error, inverted);
            ASSERT_TRUE(gpio) << error;
            EXPECT_EQ(gpio->name(), "GPIO 2 on " + device);
            ASSERT_TRUE(gpio->key(error)) << error;
            ASSERT_TRUE(gpio->release(error)) << error;
            ASSERT_TRUE(gpio->key(error)) << error;
        }
        // Pin 2 is bit 1, hence the value 2. Both reports select the pin and differ in its level
        // alone; inverting swaps which level means keyed, so an inverted interface starts with {0,
        // 0, 2, 2, 0} to stay released.
        const Cm108Report low{0, 0, 0, 2, 0};
        const Cm108Report high{0, 0, 2, 2, 0};
        const Cm108Report released = inverted ? high : low;
        const Cm108Report keyed = inverted ? low : high;
        // Opened released, keyed, released, keyed, and released as it was closed.
        EXPECT_EQ(reportsIn(device),
                  (std::vector<Cm108Report>{released, keyed, released, keyed, released}));
    }
}

TEST(PushToTalkDevices, ACm108InterfaceThatIsUnpluggedIsNoticed) {
    TempFolder folder;
    const std::string device = folder.file("hidraw");
    std::ofstream(device).close();
    std::string error;
    auto gpio = open("cm108:" + device, error);
    ASSERT_TRUE(gpio) << error;
    ASSERT_TRUE(gpio->key(error));
    // Confirmed once while the file is still there, so the failure below can come only from its
    // removal.
    EXPECT_TRUE(gpio->confirmKeyed(error)) << error;
    // Removing the name does not invalidate a descriptor already open on the file, so writes
    // through it could still succeed; the loss has to be noticed in another way. The message names
    // GPIO 3 because the text gave no pin.
    unlink(device.c_str());
    EXPECT_FALSE(gpio->confirmKeyed(error));
    EXPECT_EQ(error, "GPIO 3 on " + device + ": the device has gone");
}
