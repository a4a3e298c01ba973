// SPDX-License-Identifier: GPL-3.0-or-later
// Window > Messages: every message the station posts, with its UTC time and failures marked,
// the newest last, kept in full though the view holds only the latest; it opens from its menu
// item or Ctrl+L from any window of the station and closes with Escape.
#include "adapters/qt/message_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include "station/status_messages.h"
#include "tests/unit/recording_station_window.h"

namespace {

using std::chrono::hours;
using std::chrono::seconds;
using testing::ElementsAre;

std::chrono::system_clock::time_point utc(int hour, int minute, int second) {
    // 2026-12-26 00:00:00 UTC.
    const std::chrono::system_clock::time_point midnight{seconds(1798243200)};
    return midnight + hours(hour) + std::chrono::minutes(minute) + seconds(second);
}

TEST(MessageLog, HoldsEveryMessageWithItsUtcTimeTheNewestLast) {
    WindowRig rig;
    MessageLog* log = rig.window.messageLog();
    ASSERT_NE(log, nullptr);
    StationView view = rig.station.view;
    view.messages.clear();
    addStatusMessage(view.messages, "Receiving", MessageKind::notice, utc(5, 31, 8));
    addStatusMessage(view.messages, "Sound input could not be opened", MessageKind::failure,
                     utc(23, 59, 59));
    rig.window.showView(view);
    // Published again with nothing new, nothing is added twice.
    view.lockText = "Searching";
    rig.window.showView(view);
    EXPECT_THAT(log->lines(),
                ElementsAre("05:31:08  Receiving", "23:59:59  Sound input could not be opened"));
    auto* list = log->findChild<QTreeWidget*>("messages");
    EXPECT_NE(list->topLevelItem(1)->foreground(1).color(),
              list->topLevelItem(0)->foreground(1).color())
        << "a failure looks like one";

    // More than the view keeps: the log keeps them all, in order.
    for (int i = 0; i < 150; ++i) {
        addStatusMessage(view.messages, "Saved kora " + std::to_string(i + 1) + ".BMP",
                         MessageKind::notice, utc(6, 0, 0));
        rig.window.showView(view);
    }
    EXPECT_EQ(view.messages.size(), kMessageHistoryLength);
    const std::vector<std::string> lines = log->lines();
    ASSERT_EQ(lines.size(), 152u);
    EXPECT_EQ(lines[2], "06:00:00  Saved kora 1.BMP");
    EXPECT_EQ(lines.back(), "06:00:00  Saved kora 150.BMP");
}

TEST(MessageLog, TheStationsOwnMessagesReachItAndItOpensFromTheWindowMenu) {
    WindowRig rig;
    rig.window.dispatch(StatusText{"The camera has gone", MessageKind::failure});
    WindowRig::settle();
    MessageLog* log = rig.window.messageLog();
    ASSERT_FALSE(log->lines().empty());
    EXPECT_TRUE(log->lines().back().ends_with("  The camera has gone")) << log->lines().back();
    EXPECT_EQ(log->lines().back().size(), std::string("05:31:08  The camera has gone").size());

    QAction* item = rig.window.findChild<QAction*>("messagesAction");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_FALSE(log->isVisible());
    rig.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window));
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(log));
    log->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(log));
    // The list has the focus, as after a click in it.
    log->findChild<QTreeWidget*>("messages")->setFocus();
    QTest::keyClick(log->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(log->isVisible());
    EXPECT_TRUE(rig.window.isVisible());
}

}  // namespace
