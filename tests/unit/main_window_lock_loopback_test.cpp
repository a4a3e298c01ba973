// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's receiver lock end to end over the loopback cable: TX+RX pressed and
// nothing trimmed, the lock finds the signal, frames the picture and holds it; the roll
// buttons move the picture at once; the frame-rate read-out shows what the lock measures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "adapters/qt/static_control.h"
#include "headless/headless_window.h"
#include "station/readout_format.h"
#include "tests/support/sent_picture.h"
#include "tests/unit/loopback_station_window.h"

namespace {

class MainWindowLockLoopback : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.open(capture));
        indicator = rig.window.findChild<StaticControl*>("lockIndicator");
        frameRate = rig.window.findChild<StaticControl*>("frameRateReadout");
        ASSERT_TRUE(indicator && frameRate);
    }
    void TearDown() override { rig.window.close(); }

    BottomUpImage rxScreen() {
        BottomUpImage shown;
        EXPECT_TRUE(rig.copyRxScreen(shown));
        return shown;
    }
    void click(const char* name) {
        QTest::mouseClick(rig.window.findChild<QWidget*>(name), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    LoopbackStationWindow rig;
    NoCapturePreview capture;
    StaticControl* indicator = nullptr;
    StaticControl* frameRate = nullptr;
};

TEST_F(MainWindowLockLoopback, TxRxLocksAndShowsThePictureFramed) {
    EXPECT_EQ(indicator->text(), "Searching");
    click("txRxButton");
    // Two silent buffers, then the first picture: locked within three frames.
    rig.passFrames(3);
    EXPECT_TRUE(indicator->text().startsWith("Locked  ")) << indicator->text().toStdString();
    ASSERT_TRUE(lockIndicator(rig.station.lock).locked);

    rig.passFrames(2);
    const picture_match::GreyPicture shown = picture_match::greyOf(rxScreen());
    int roll = -1;
    const double anyRoll =
        picture_match::shownCorrelation(shown, rig.station.txPicture, true, &roll);
    // The picture begins after silence, so the lock puts its first line at the top.
    EXPECT_GE(picture_match::shownCorrelation(shown, rig.station.txPicture, false), 0.9)
        << "best with a roll of " << roll << " lines: " << anyRoll;
}

TEST_F(MainWindowLockLoopback, FrameRateReadoutShowsTheMeasuredRateWhileLocked) {
    click("txRxButton");
    rig.passFrames(4);
    const LockIndicator measured = lockIndicator(rig.station.lock);
    ASSERT_TRUE(measured.locked);
    EXPECT_EQ(frameRate->text().toStdString(), fittedReadout(measured.frameRate));
    // Both ends run on one clock: the rate measured is the nominal one.
    EXPECT_NEAR(frameRate->text().toDouble(), 8000.0 / 5760, 0.001);

    click("lockCheck");
    EXPECT_EQ(frameRate->text(), "1.389");
    EXPECT_EQ(indicator->text(), "Manual");
    rig.passFrames(1);
    EXPECT_EQ(frameRate->text(), "1.389");
    EXPECT_EQ(indicator->text(), "Manual");
}

// The sound server gone: the lock's last figures are of sound that has stopped, so the indicator
// says no sound comes, and the frame rate is the nominal one, until the input is back and the
// lock has found the signal again.
TEST_F(MainWindowLockLoopback, TheIndicatorSaysNoSoundWhileTheInputIsLost) {
    click("txRxButton");
    rig.passFrames(3);
    ASSERT_TRUE(indicator->text().startsWith("Locked  ")) << indicator->text().toStdString();
    const uint64_t input = rig.station.audio.inputStream->serial();
    rig.window.dispatch(SoundLost{{SoundDirection::input, input}, "the sound server has gone"});
    QCoreApplication::processEvents();
    EXPECT_EQ(indicator->text().toStdString(), "No sound");
    EXPECT_EQ(frameRate->text(), "1.389");
    rig.passFrames(2);
    EXPECT_EQ(indicator->text().toStdString(), "No sound");

    rig.window.dispatch(
        SoundRetryDue{SoundDirection::input, rig.station.audio.inputRecovery.attempt});
    rig.passFrames(3);
    EXPECT_TRUE(indicator->text().startsWith("Locked  ")) << indicator->text().toStdString();
}

// Lock off and on again while the picture is coming: the lock joins a running signal with no
// start to frame it by, and frames it from the sender's frame mark within a few frames (the
// window's test picture turns the phase by only a few degrees a frame).
TEST_F(MainWindowLockLoopback, LockOnInTheMiddleOfASignalFramesFromTheSignal) {
    click("txRxButton");
    rig.passFrames(3);
    click("lockCheck");
    rig.passFrames(1);
    click("lockCheck");
    rig.passFrames(8);
    EXPECT_TRUE(indicator->text().endsWith("  framed")) << indicator->text().toStdString();
    const picture_match::GreyPicture shown = picture_match::greyOf(rxScreen());
    int roll = -1;
    const double anyRoll =
        picture_match::shownCorrelation(shown, rig.station.txPicture, true, &roll);
    EXPECT_GE(picture_match::shownCorrelation(shown, rig.station.txPicture, false), 0.9)
        << "best with a roll of " << roll << " lines: " << anyRoll;
}

// Row r of a bottom-up copy; row 0 is the bottom of the screen.
std::vector<uint8_t> row(const BottomUpImage& image, int r) {
    const auto start = image.bytes.begin() + static_cast<std::ptrdiff_t>(r) * image.rowBytes;
    return {start, start + image.rowBytes};
}

TEST_F(MainWindowLockLoopback, RollButtonsMoveTheShownPictureOneLineAtOnce) {
    click("txRxButton");
    rig.passFrames(5);
    const BottomUpImage before = rxScreen();

    // Up: what was two screen rows lower is shown at each row, before any more sound comes.
    click("rollUpButton");
    const BottomUpImage up = rxScreen();
    EXPECT_EQ(rig.station.lock.roll, 1);
    for (int r = 0; r < 120; ++r) {
        ASSERT_EQ(row(up, r), row(before, (r + 118) % 120)) << "bottom-up row " << r;
    }
    EXPECT_NE(up.bytes, before.bytes);

    click("rollDownButton");
    EXPECT_EQ(rig.station.lock.roll, 0);
    EXPECT_EQ(rxScreen().bytes, before.bytes);

    // The lock keeps the roll: later frames come in one line higher.
    click("rollUpButton");
    rig.passFrames(2);
    int roll = -1;
    picture_match::shownCorrelation(picture_match::greyOf(rxScreen()), rig.station.txPicture, true,
                                    &roll);
    EXPECT_EQ(roll, 1);
}

}  // namespace
