// SPDX-License-Identifier: GPL-3.0-or-later
// The station window against a sound server that stops answering or goes away and comes
// back: the window stays responsive while the server is frozen, and it carries on in the mode
// it was in once the server is back. Each case runs on a private server.
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "adapters/qt/static_control.h"
#include "tests/integration/private_sound_server.h"
#include "tests/integration/pulse_station_window.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/picture_match.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

class WindowSoundTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(server.start());
        if (const char* shared = std::getenv("PULSE_SERVER")) sharedServer = shared;
        setenv("PULSE_SERVER", server.address().c_str(), 1);
        rig = std::make_unique<PulseStationWindow>();
        ASSERT_TRUE(rig->open());
        ASSERT_TRUE(rig->waitUntil([this] { return rig->recorded >= 1; }, seconds(5)))
            << rig->status();
    }
    void TearDown() override {
        server.signal(SIGCONT);
        rig.reset();
        server.stop();
        if (!sharedServer.empty()) setenv("PULSE_SERVER", sharedServer.c_str(), 1);
    }

    double elapsedMs(Clock::time_point since) const {
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    }

    TempFolder folder;
    PrivateSoundServer server{folder.file("server")};
    std::string sharedServer;
    std::unique_ptr<PulseStationWindow> rig;
};

// Opening a stream on a frozen server must not hold the window: the click on Receive returns
// at once, the next click is handled as soon as it is made, and recording starts once the
// server runs again.
TEST_F(WindowSoundTest, ReceiveOnAFrozenServerLeavesTheWindowResponsive) {
    server.signal(SIGSTOP);
    auto* receive = rig->window.findChild<QPushButton*>("receiveButton");
    ASSERT_TRUE(receive);
    auto clickedAt = Clock::now();
    QTest::mouseClick(receive, Qt::LeftButton);
    const double receiveMs = elapsedMs(clickedAt);

    auto* lock = rig->window.findChild<QWidget*>("lockCheck");
    ASSERT_TRUE(lock);
    const bool lockBefore = rig->station.lock.enabled;
    clickedAt = Clock::now();
    QTest::mouseClick(lock, Qt::LeftButton);
    ASSERT_TRUE(
        rig->waitUntil([&] { return rig->station.lock.enabled != lockBefore; }, seconds(5)));
    const double nextClickMs = elapsedMs(clickedAt);
    std::printf(
        "Receive on a frozen server: the click returned in %.1f ms, the next one was "
        "handled in %.1f ms\n",
        receiveMs, nextClickMs);
    EXPECT_LT(receiveMs, 100.0);
    EXPECT_LT(nextClickMs, 100.0);

    server.signal(SIGCONT);
    const int before = rig->recorded;
    EXPECT_TRUE(rig->waitUntil([&] { return rig->recorded >= before + 2; }, seconds(15)))
        << rig->status();
    EXPECT_TRUE(rig->station.audio.inputStream);
}

// TX+RX when the server is killed: the status line says so and tells of the retries; once the
// server is started again both streams come back in TX+RX, and the RX screen shows the picture
// sent again.
TEST_F(WindowSoundTest, TheWindowCarriesOnInTheSameModeWhenTheServerIsBack) {
    rig->window.command(kTxRxButtonId);
    ASSERT_TRUE(rig->waitUntil([this] { return rig->played >= 2; }, seconds(5)));

    server.signal(SIGKILL);
    EXPECT_TRUE(rig->waitUntil(
        [this] { return rig->status().find("trying again in") != std::string::npos; }, seconds(5)))
        << rig->status();
    EXPECT_NE(rig->status().find("went away"), std::string::npos) << rig->status();
    EXPECT_FALSE(rig->station.audio.inputStream && rig->station.audio.outputStream);
    rig->waitUntil([] { return false; }, milliseconds(1500));

    ASSERT_TRUE(server.start());
    const int recorded = rig->recorded, played = rig->played;
    EXPECT_TRUE(rig->waitUntil(
        [&] { return rig->recorded >= recorded + 4 && rig->played >= played + 4; }, seconds(20)))
        << rig->status();
    EXPECT_NE(rig->status().find("is back"), std::string::npos) << rig->status();
    EXPECT_EQ(rig->station.audio.outputUse, OutputUse::playing);
    EXPECT_TRUE(rig->station.audio.inputWanted);

    BottomUpImage shown;
    ASSERT_TRUE(rig->window.copyClientArea(391, 30, 96, 120, shown));
    EXPECT_GE(
        picture_match::alignedCorrelation(picture_match::greyOf(shown), rig->station.txPicture),
        0.85);
}

// The lock's indicator through a server outage: it says no sound comes while the input is
// lost, rather than the last figures of the sound that stopped, and locks again once it is back.
TEST_F(WindowSoundTest, TheLockIndicatorSaysNoSoundWhileTheServerIsAway) {
    auto* indicator = rig->window.findChild<StaticControl*>("lockIndicator");
    ASSERT_TRUE(indicator);
    const auto shows = [indicator](const char* start) {
        return indicator->text().toStdString().rfind(start, 0) == 0;
    };
    rig->window.command(kLockCheckId);
    rig->window.command(kTxRxButtonId);
    ASSERT_TRUE(rig->waitUntil([&] { return shows("Locked"); }, seconds(10)))
        << indicator->text().toStdString();

    server.signal(SIGKILL);
    EXPECT_TRUE(rig->waitUntil([&] { return shows("No sound"); }, seconds(5)))
        << indicator->text().toStdString();
    rig->waitUntil([] { return false; }, milliseconds(1500));
    EXPECT_TRUE(shows("No sound")) << indicator->text().toStdString();

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(rig->waitUntil([&] { return shows("Locked"); }, seconds(20)))
        << indicator->text().toStdString() << "; " << rig->status();
}

}  // namespace
