// SPDX-License-Identifier: GPL-3.0-or-later
// The pump that carries events from sound threads to the GUI thread: order, thread, events
// waiting before it started, delivery inside a nested loop, and a clean stop.
#include "adapters/qt/event_pump.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/qt_application.h"

namespace {

// A status text that carries its number.
Event numbered(uintptr_t n) {
    return StatusText{std::to_string(n)};
}

uintptr_t numberOf(const Event& event) {
    return std::stoul(std::get<StatusText>(event).text);
}

TEST(EventPump, DeliversEventsFromAnotherThreadInOrderOnTheGuiThread) {
    testApplication();
    EventQueue queue;
    std::vector<uintptr_t> seen;
    bool offThread = false;
    const auto gui = std::this_thread::get_id();
    EventPump pump(queue, [&](const Event& e) {
        offThread |= std::this_thread::get_id() != gui;
        seen.push_back(numberOf(e));
    });
    std::thread producer([&] {
        for (uintptr_t i = 0; i < 500; ++i) queue.post(numbered(i));
    });
    producer.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 500; }, 5000)) << seen.size();
    for (uintptr_t i = 0; i < 500; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_FALSE(offThread);
}

TEST(EventPump, DeliversWhatWaitedBeforeItStarted) {
    testApplication();
    EventQueue queue;
    queue.post(numbered(1));
    queue.post(numbered(2));
    std::vector<uintptr_t> seen;
    EventPump pump(queue, [&](const Event& e) { seen.push_back(numberOf(e)); });
    queue.post(numbered(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 2000));
    EXPECT_EQ(seen, (std::vector<uintptr_t>{1, 2, 3}));
}

TEST(EventPump, KeepsDeliveringInsideANestedLoop) {
    testApplication();
    EventQueue queue;
    std::vector<std::pair<uintptr_t, int>> seen;  // event, nesting depth
    int depth = 0;
    std::thread producer;
    EventPump pump(queue, [&](const Event& e) {
        seen.emplace_back(numberOf(e), depth);
        if (numberOf(e) != 0) return;
        // As a message box does: a loop of its own until later events have come.
        ++depth;
        producer = std::thread([&queue] {
            for (uintptr_t i = 1; i <= 3; ++i) queue.post(numbered(i));
        });
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (seen.size() == 4) loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        --depth;
    });
    queue.post(numbered(0));
    const bool done = QTest::qWaitFor([&] { return seen.size() == 4 && depth == 0; }, 5000);
    if (producer.joinable()) producer.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(seen, (std::vector<std::pair<uintptr_t, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST(EventPump, StopsCleanlyWhileAThreadKeepsPosting) {
    testApplication();
    EventQueue queue;
    std::atomic<bool> stop{false};
    int delivered = 0;
    std::thread producer([&] {
        while (!stop) {
            queue.post(numbered(7));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    {
        EventPump pump(queue, [&](const Event&) { ++delivered; });
        QTest::qWait(30);
    }
    // Calls already on their way find no pump; later events stay queued.
    QTest::qWait(30);
    stop = true;
    producer.join();
    EXPECT_GT(delivered, 0);
    const int afterStop = delivered;
    queue.post(numbered(8));
    QTest::qWait(10);
    EXPECT_EQ(delivered, afterStop);
    std::optional<Event> last;
    while (auto event = queue.tryTake()) last = event;
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(numberOf(*last), 8u);
}

}  // namespace
