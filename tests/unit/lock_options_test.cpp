// SPDX-License-Identifier: GPL-3.0-or-later
// The lock's options on the command line: what decode, receive and transceive read from them,
// and the settings each mode of the receiver refuses, with a one-line message that says what
// to do and the usage exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/receive_settings.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

// Takes a command line through the same two steps for each test: parseOptions fills a table of
// options, then readReceiveSettings turns that into settings. A failure at either step shows only
// in `error`; the settings come back regardless, untouched by the reader if parsing failed, so a
// caller has to check `error` before it trusts them.
ReceiveSettings readArgs(const std::vector<std::string>& args, std::string& error) {
    ParsedOptions parsed;
    ReceiveSettings settings;
    // Cleared first, so that a message left from an earlier call can't pass for a failure of this
    // one.
    error.clear();
    if (parseOptions(args, receiveSettingOptions(), parsed, error)) {
        readReceiveSettings(parsed, 8000, settings, error);
    }
    return settings;
}

// Each row is one command line with the values it must yield, defaults included. The low-pass is
// checked in two places because one option feeds both the lock and the manual receiver.
TEST(LockOptions, AreReadIntoTheLockChoice) {
    struct Case {
        std::vector<std::string> args;
        bool enabled;
        // The roll after wrapping into 0..59, whatever the sign given: -1 becomes 59, 61 becomes 1
        // and -120 becomes 0.
        int32_t roll;
        int32_t average;
        // Stays automatic unless a cutoff is named while the lock is on; with the lock off,
        // `--lowpass 800` leaves it automatic.
        int32_t lockLowPass;
        // The manual receiver has no automatic choice, so `auto` gives it 1200; a named cutoff
        // reaches it with the lock on or off.
        int32_t manualLowPass;
    };
    const std::vector<Case> cases = {
        {{}, true, 0, 1, kAutomaticLowPass, 1200},
        {{"--lowpass", "auto"}, true, 0, 1, kAutomaticLowPass, 1200},
        {{"--lowpass", "800"}, true, 0, 1, 800, 800},
        {{"--lock", "auto", "--lowpass", "1500", "--average", "64"}, true, 0, 64, 1500, 1500},
        {{"--roll", "10"}, true, 10, 1, kAutomaticLowPass, 1200},
        {{"--roll", "-1"}, true, 59, 1, kAutomaticLowPass, 1200},
        {{"--roll", "61"}, true, 1, 1, kAutomaticLowPass, 1200},
        {{"--roll", "-120"}, true, 0, 1, kAutomaticLowPass, 1200},
        {{"--lock", "off"}, false, 0, 1, kAutomaticLowPass, 1200},
        {{"--lock", "off", "--lowpass", "800"}, false, 0, 1, kAutomaticLowPass, 800},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        std::string error;
        const ReceiveSettings settings = readArgs(c.args, error);
        // Fatal on purpose: after a failed parse the settings would still be defaults, which the
        // first row could match by accident.
        ASSERT_EQ(error, "") << shown;
        EXPECT_EQ(settings.lock.enabled, c.enabled) << shown;
        EXPECT_EQ(settings.lock.roll, c.roll) << shown;
        EXPECT_EQ(settings.lock.settings.averageFrames, c.average) << shown;
        EXPECT_EQ(settings.lock.settings.lowPassCutoff, c.lockLowPass) << shown;
        EXPECT_EQ(settings.state.lowPassCutoff, c.manualLowPass) << shown;
    }
}

// All five manual settings go in one command line, so this also shows that they are accepted
// together once the lock is off.
TEST(LockOptions, ManualSettingsStillApplyWithTheLockOff) {
    std::string error;
    const ReceiveSettings settings =
        readArgs({"--lock", "off", "--frame-length", "5700", "--slant", "864", "--nco", "1650",
                  "--offset", "123", "--brightness", "140"},
                 error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(settings.state.frameLength, 5700);
    EXPECT_EQ(settings.state.slant, 864);
    EXPECT_EQ(settings.state.ncoFrequency, 1650);
    EXPECT_EQ(settings.state.brightness, 140);
    EXPECT_EQ(settings.offset, 123);
}

TEST(LockOptions, EachModeRefusesTheOtherModesSettings) {
    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    // The picture and the recording are real, so a refused row can be put down to its settings and
    // not to a missing input.
    writeTestPicture(picture);
    const std::string sound = folder.file("picture.wav");
    ASSERT_EQ(runKora({"encode", picture, "-o", sound}).status, 0);
    // One folder serves all the rows, so a picture written by one of them would also fail the
    // emptiness check of those after it.
    const std::string out = folder.subfolder("out");
    // No sound server is reached: every case is refused before any sound is opened.
    const EnvironmentChanges noServer = {{"PULSE_SERVER", "unix:/nonexistent/kora-test/native"}};

    struct Case {
        std::vector<std::string> args;
        // A part of the message that must appear; the first row spells out a whole sentence, the
        // others only the telling words.
        std::string mentions;
    };
    const std::string addLockOff = "add --lock off";
    const std::string needsLock = "needs the lock";
    // The averages 0 and 65 lie just outside the range 1..64. The row with offset -1 turns the
    // lock off, so that the value itself is refused and not the use of a manual setting with the
    // lock.
    const std::vector<Case> cases = {
        {{"decode", sound, "-o", out, "--frame-length", "5760"},
         "--frame-length sets the manual receiver, not the lock; add --lock off to use it"},
        {{"decode", sound, "-o", out, "--slant", "864"}, addLockOff},
        {{"decode", sound, "-o", out, "--lock", "auto", "--offset", "10"}, addLockOff},
        {{"decode", sound, "-o", out, "--nco", "1700"}, addLockOff},
        {{"decode", sound, "-o", out, "--lock", "off", "--roll", "3"}, "--roll " + needsLock},
        {{"decode", sound, "-o", out, "--lock", "off", "--average", "2"}, "--average " + needsLock},
        {{"decode", sound, "-o", out, "--lock", "off", "--lowpass", "auto"}, needsLock},
        {{"decode", sound, "-o", out, "--lock", "on"}, "auto or off"},
        {{"decode", sound, "-o", out, "--average", "0"}, "1..64"},
        {{"decode", sound, "-o", out, "--average", "65"}, "1..64"},
        {{"decode", sound, "-o", out, "--roll", "1.5"}, "whole number"},
        {{"decode", sound, "-o", out, "--lowpass", "900"}, "auto, 800, 1200 or 1500"},
        {{"receive", "-o", out, "--slant", "864"}, addLockOff},
        {{"receive", "-o", out, "--offset", "100"}, addLockOff},
        {{"receive", "-o", out, "--lock", "off", "--roll", "1"}, needsLock},
        {{"receive", "-o", out, "--lock", "off", "--offset", "-1"}, "--offset"},
        {{"transceive", picture, "-o", out, "--frame-length", "5700"}, addLockOff},
        {{"transceive", picture, "-o", out, "--lock", "off", "--average", "4"}, needsLock},
    };
    for (const Case& c : cases) {
        CommandResult result = runKora(c.args, noServer);
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        EXPECT_EQ(result.status, 2) << shown << ": " << result.err;
        // Searching backwards from position 0 can match only at the very start, so this demands a
        // prefix such as "kora decode: ".
        EXPECT_EQ(result.err.rfind("kora " + c.args[0] + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << shown << ": " << result.err;
        // Exactly one line break: a second line of help would fail here, and so would a message
        // that doesn't end its line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << shown;
    }
}

}  // namespace
