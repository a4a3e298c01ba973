// SPDX-License-Identifier: GPL-3.0-or-later
// The --ptt methods as written: each form read into its parts and written back the same, and
// the mistakes refused with a message naming what is wrong.
#include "adapters/ptt/ptt_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/ptt/cm108_ptt.h"

using testing::HasSubstr;

// Parts a form doesn't use are compared too, so parsing must leave them at their defaults: an
// empty device and host, 0 for the numbers, and pin 3 for the GPIO even with methods that have no
// pin.
TEST(PttChoice, EachFormIsReadIntoItsPartsAndWrittenBack) {
    struct Case {
        const char* text;
        PttMethod method;
        const char* device;
        int model, baud;
        const char* host;
        int port, gpio;
        // The text pttChoiceText gives back. It differs from the input in one case:
        // "cm108:/dev/hidraw2" names no pin and comes back with the default spelled out, as
        // "cm108:/dev/hidraw2:3".
        const char* written;
    };
    // A rigctld host may hold colons itself, so the last colon is the one that marks off the port:
    // "rigctld:::1:4532" leaves "::1:4532" after the method, which splits into host "::1" and port
    // 4532.
    const Case cases[] = {
        {"none", PttMethod::none, "", 0, 0, "", 0, 3, "none"},
        {"cat:1:/dev/ttyUSB0", PttMethod::cat, "/dev/ttyUSB0", 1, 0, "", 0, 3,
         "cat:1:/dev/ttyUSB0"},
        {"cat:3073:/dev/ttyUSB0:9600", PttMethod::cat, "/dev/ttyUSB0", 3073, 9600, "", 0, 3,
         "cat:3073:/dev/ttyUSB0:9600"},
        {"rigctld:localhost:4532", PttMethod::rigctld, "", 0, 0, "localhost", 4532, 3,
         "rigctld:localhost:4532"},
        {"rigctld:::1:4532", PttMethod::rigctld, "", 0, 0, "::1", 4532, 3, "rigctld:::1:4532"},
        {"rts:/dev/ttyS0", PttMethod::rts, "/dev/ttyS0", 0, 0, "", 0, 3, "rts:/dev/ttyS0"},
        {"dtr:/dev/ttyACM1", PttMethod::dtr, "/dev/ttyACM1", 0, 0, "", 0, 3, "dtr:/dev/ttyACM1"},
        {"cm108:/dev/hidraw2", PttMethod::cm108, "/dev/hidraw2", 0, 0, "", 0, 3,
         "cm108:/dev/hidraw2:3"},
        {"cm108:/dev/hidraw2:8", PttMethod::cm108, "/dev/hidraw2", 0, 0, "", 0, 8,
         "cm108:/dev/hidraw2:8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PttChoice choice;
        std::string error;
        ASSERT_TRUE(parsePttChoice(c.text, choice, error)) << error;
        EXPECT_EQ(choice.method, c.method);
        EXPECT_EQ(choice.device, c.device);
        EXPECT_EQ(choice.rigModel, c.model);
        EXPECT_EQ(choice.baud, c.baud);
        EXPECT_EQ(choice.host, c.host);
        EXPECT_EQ(choice.port, c.port);
        EXPECT_EQ(choice.gpio, c.gpio);
        EXPECT_EQ(pttChoiceText(choice), c.written);
    }
}

TEST(PttChoice, MistakesAreRefusedWithTheReason) {
    // Each reason is matched as a part of the message. The numeric cases sit just outside their
    // range where they can: GPIO 0 and 9 around 1..8, and baud rate 0 below 1.
    const std::pair<const char*, const char*> cases[] = {
        {"vox", "must be none, cat:MODEL:DEVICE[:BAUD]"},
        {"", "must be none"},
        {"none:x", "must be none"},
        {"cat:1", "give cat:MODEL:DEVICE[:BAUD]"},
        {"cat:x:/dev/ttyS0", "rig model must be a number"},
        {"cat:1:/dev/ttyS0:0", "baud rate must be a number within 1..4000000"},
        {"rigctld:localhost", "give rigctld:HOST:PORT"},
        {"rigctld:localhost:70000", "port must be a number within 1..65535"},
        {"rigctld::4532", "the host is missing"},
        {"rts", "give rts:DEVICE"},
        {"dtr:", "the device is missing"},
        {"cm108:/dev/hidraw0:9", "GPIO must be a number within 1..8"},
        {"cm108:/dev/hidraw0:0", "GPIO must be a number within 1..8"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        PttChoice choice;
        // Set beforehand so that the last check of the loop can tell that a refused text leaves
        // the method as it was, even when the mistake comes late in the text, as in
        // "cm108:/dev/hidraw0:9".
        choice.method = PttMethod::rts;
        std::string error;
        EXPECT_FALSE(parsePttChoice(text, choice, error));
        EXPECT_THAT(error, HasSubstr(reason));
        EXPECT_EQ(choice.method, PttMethod::rts);
    }
}

// Pin n is bit n - 1, so pin 3 is 0x04 and pin 8 is 0x80. The third byte carries the level and the
// fourth selects the pin as an output; the fourth stays set on release, so the pin is driven low
// and not left floating.
TEST(PttChoice, TheCm108ReportDrivesTheChosenPinAsAnOutput) {
    EXPECT_EQ(cm108Report(3, true), (Cm108Report{0, 0, 0x04, 0x04, 0}));
    EXPECT_EQ(cm108Report(3, false), (Cm108Report{0, 0, 0x00, 0x04, 0}));
    EXPECT_EQ(cm108Report(1, true), (Cm108Report{0, 0, 0x01, 0x01, 0}));
    EXPECT_EQ(cm108Report(8, true), (Cm108Report{0, 0, 0x80, 0x80, 0}));
}
