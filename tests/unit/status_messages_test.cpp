// SPDX-License-Identifier: GPL-3.0-or-later
// The station's messages as its view holds them: numbered in order, with the time posted and
// whether each tells of a failure, the oldest dropped past the history's length; and the two
// lines the status line makes of them, a message repeated in a row counted on one line.
#include "station/status_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/qt/status_line.h"
#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

std::vector<StatusMessage> history(const std::vector<std::string>& texts) {
    std::vector<StatusMessage> messages;
    for (const std::string& text : texts) {
        addStatusMessage(messages, text, MessageKind::notice, {});
    }
    return messages;
}

}  // namespace

TEST(StatusMessages, AreNumberedInOrderAndTheOldestGoPastTheHistoryLength) {
    std::vector<StatusMessage> messages;
    const auto at = std::chrono::system_clock::time_point(std::chrono::hours(1));
    addStatusMessage(messages, "first", MessageKind::failure, at);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (StatusMessage{"first", at, MessageKind::failure, 1}));

    for (size_t n = 2; n <= kMessageHistoryLength + 5; ++n) {
        addStatusMessage(messages, "message " + std::to_string(n), MessageKind::notice, at);
    }
    ASSERT_EQ(messages.size(), kMessageHistoryLength);
    EXPECT_EQ(messages.front().number, 6u);
    EXPECT_EQ(messages.front().text, "message 6");
    EXPECT_EQ(messages.back().number, kMessageHistoryLength + 5);
    EXPECT_EQ(messages.back().text, "message " + std::to_string(kMessageHistoryLength + 5));
}

// What the station says reaches its view with the time it was said and its kind, and reaches
// the window once, when the view is next published.
TEST(StatusMessages, TheStationsMessagesCarryTheirTimeAndKind) {
    StationRig rig;
    rig.start();
    const auto before = std::chrono::system_clock::now();
    rig.command(CapturePicture{});
    rig.command(Transmit{});
    const auto after = std::chrono::system_clock::now();
    const std::vector<StatusMessage>& messages = rig.window.view.messages;
    ASSERT_GE(messages.size(), 2u);
    const StatusMessage& failed = messages[messages.size() - 2];
    const StatusMessage& mode = messages.back();
    EXPECT_TRUE(failed.text.starts_with("Could not save ")) << failed.text;
    EXPECT_EQ(failed.kind, MessageKind::failure);
    EXPECT_EQ(mode.text, "Mode: Transmit");
    EXPECT_EQ(mode.kind, MessageKind::notice);
    EXPECT_EQ(mode.number, failed.number + 1);
    for (const StatusMessage* message : {&failed, &mode}) {
        EXPECT_GE(message->time, before);
        EXPECT_LE(message->time, after);
    }
    const auto times = std::count(rig.window.statuses.begin(), rig.window.statuses.end(),
                                  std::string("Mode: Transmit"));
    EXPECT_EQ(times, 1);
}

// A status event carries its kind into the view.
TEST(StatusMessages, AStatusEventKeepsItsKind) {
    StationRig rig;
    rig.start();
    rig.events.post(StatusText{"camera USB Camera: the device is gone", MessageKind::failure});
    rig.pump();
    ASSERT_FALSE(rig.window.view.messages.empty());
    EXPECT_EQ(rig.window.view.messages.back().text, "camera USB Camera: the device is gone");
    EXPECT_EQ(rig.window.view.messages.back().kind, MessageKind::failure);
}

TEST(StatusLine, ShowsTheNewestRunOfMessagesAndTheOneBefore) {
    struct Case {
        std::vector<std::string> posted;
        StatusLineTexts shown;
    };
    const Case cases[] = {
        {{}, {"", ""}},
        {{"a"}, {"", "a"}},
        {{"a", "b"}, {"a", "b"}},
        {{"a", "b", "c"}, {"b", "c"}},
        {{"a", "b", "b"}, {"a", "b (2 times)"}},
        {{"a", "a", "a", "b"}, {"a (3 times)", "b"}},
        {{"b", "b", "b"}, {"", "b (3 times)"}},
        {{"a", "b", "a"}, {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.posted));
        EXPECT_EQ(statusLineTexts(history(c.posted)), c.shown);
    }
}
