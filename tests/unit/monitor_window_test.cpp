// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor beside the station window on the loopback cable: it shows exactly the RX screen's
// rows enlarged by a whole number (and the sent picture beside them), keeps the last pictures
// and saves one on a click into the gallery of the capture folder, which it lists lazily, puts a
// tone at its marker on the spectrum, lights the clipping mark for a clipped input only, opens and
// closes from its menu item and shortcut, and remembers what it was across a restart, ignoring a
// damaged settings file.
#include "adapters/qt/monitor_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "adapters/qt/level_meter.h"
#include "adapters/qt/picture_strip.h"
#include "adapters/qt/picture_view.h"
#include "adapters/qt/spectrum_view.h"
#include "adapters/qt/static_control.h"
#include "headless/headless_window.h"
#include "station/monitor_feed.h"
#include "station/picture_capture.h"
#include "station/view_publishing.h"
#include "tests/support/eight_bit_tone.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/loopback_station_window.h"

namespace {

// The settings file of this test process, in a temporary XDG config folder of its own. Qt reads
// the folder once per process, so it is set once and pointed at again for every test.
const TempFolder& configFolder() {
    static TempFolder folder;
    return folder;
}

QString settingsFile() {
    return QString::fromStdString(configFolder().path()) + "/kora/kora.conf";
}

void useFreshSettings() {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configFolder().path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(configFolder().path()));
    QFile::remove(settingsFile());
}

QImage imageOf(const BottomUpImage& shown) {
    QImage image(shown.width, shown.height, QImage::Format_RGB888);
    for (int y = 0; y < shown.height; ++y) {
        const uint8_t* row =
            shown.bytes.data() + static_cast<size_t>(shown.height - 1 - y) * shown.rowBytes;
        for (int x = 0; x < shown.width; ++x) {
            image.setPixelColor(x, y, QColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        }
    }
    return image;
}

// The number of pixels of `region` in `grabbed` that differ from `expected` drawn at its corner.
int differences(const QImage& grabbed, const QRect& region, const QImage& expected) {
    int wrong = 0;
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x) {
            if (grabbed.pixel(region.x() + x, region.y() + y) != expected.pixel(x, y)) ++wrong;
        }
    }
    return wrong;
}

class MonitorLoopback : public testing::Test {
  protected:
    void SetUp() override {
        useFreshSettings();
        QDir::setCurrent(QString::fromStdString(captures.path()));
        ASSERT_TRUE(rig.open(capture));
        monitor = std::make_unique<MonitorWindow>([this](const uint8_t* rows) {
            const bool saved = captureRows(rig.station, rows);
            publishView(rig.station);
            return saved;
        });
        monitor->addMenuTo(rig.window);
        monitor->setOpenedHandler(
            [this](bool open) { runStationCommand(rig.station, SetMonitorOpen{open}); });
        rig.station.ports.monitor = monitor.get();
        monitor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor.get()));
    }
    void TearDown() override {
        rig.window.close();
        rig.station.ports.monitor = nullptr;
    }

    QImage rxScreen() {
        BottomUpImage shown;
        EXPECT_TRUE(rig.copyRxScreen(shown));
        return imageOf(shown);
    }

    // Hands samples to the Monitor as the station does with a recorded buffer, and waits
    // until all its slices have been shown.
    void feedInput(const std::vector<uint8_t>& samples) {
        feedMonitorInput(rig.station, samples.data(), samples.size());
        ASSERT_TRUE(QTest::qWaitFor([this] { return monitor->slicesWaiting() == 0; }, 5000));
        QCoreApplication::processEvents();
    }

    TempFolder captures;
    LoopbackStationWindow rig;
    NoCapturePreview capture;
    std::unique_ptr<MonitorWindow> monitor;
};

TEST_F(MonitorLoopback, ShowsExactlyTheRxRowsScaledByAWholeNumber) {
    rig.startTxRx();
    rig.passFrames(5);
    const QImage rx = rxScreen();
    PictureView* view = monitor->pictureView();
    struct Case {
        int width, height;
        bool showTx;
    };
    for (const Case c : {Case{250, 200, true}, Case{700, 500, true}, Case{700, 500, false},
                         Case{1000, 900, false}}) {
        monitor->findChild<QCheckBox*>("showTxCheck")->setChecked(c.showTx);
        view->setMinimumSize(c.width, c.height);
        view->setMaximumSize(c.width, c.height);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->size(), QSize(c.width, c.height));
        const QImage grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The largest whole number at which both pictures fit, 4 pixels apart.
        const int contentWidth = c.showTx ? 96 + 4 + 93 : 96;
        const int factor = std::min(c.width / contentWidth, c.height / 120);
        ASSERT_EQ(view->wholeScale(), factor) << c.width << "x" << c.height;
        const QRect rxPlace = view->rxRect();
        ASSERT_EQ(rxPlace.size(), QSize(96 * factor, 120 * factor));
        const QImage expected = rx.scaled(rxPlace.size()).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(differences(grabbed, rxPlace, expected), 0) << c.width << "x" << c.height;

        if (c.showTx) {
            QImage sent(93, 120, QImage::Format_RGB32);
            for (int y = 0; y < 120; ++y) {
                for (int x = 0; x < 93; ++x) {
                    const int grey = rig.station.txPicture.cells[y][x];
                    sent.setPixel(x, y, qRgb(grey, grey, grey));
                }
            }
            const QRect txPlace = view->txRect();
            EXPECT_EQ(txPlace.left(), rxPlace.left() + 100 * factor);
            EXPECT_EQ(differences(grabbed, txPlace, sent.scaled(txPlace.size())), 0);
        }
        // Centred on black: the corners are not the picture.
        EXPECT_EQ(grabbed.pixel(0, 0), qRgb(0, 0, 0));
    }
}

// The lock's line changes with the slice shown next, in the same repaint: it says what the
// station window does once the slices waiting have been shown.
TEST_F(MonitorLoopback, ShowsTheLockAsTheStationWindowDoes) {
    const auto lockLineSays = [&](const QString& text) {
        return QTest::qWaitFor([&] { return monitor->lockState()->text() == text; }, 5000);
    };
    rig.passFrames(1);
    EXPECT_TRUE(lockLineSays("Lock: Searching")) << monitor->lockState()->text().toStdString();
    rig.startTxRx();
    rig.passFrames(4);
    ASSERT_TRUE(lockIndicator(rig.station.lock).locked);
    const QString shown = rig.window.findChild<StaticControl*>("lockIndicator")->text();
    EXPECT_TRUE(shown.startsWith("Locked  ")) << shown.toStdString();
    EXPECT_TRUE(lockLineSays("Lock: " + shown)) << monitor->lockState()->text().toStdString();
    rig.window.command(kLockCheckId);
    EXPECT_TRUE(lockLineSays("Lock: Manual")) << monitor->lockState()->text().toStdString();
}

TEST_F(MonitorLoopback, StripKeepsTheLastPicturesAndAClickSavesOneIntoTheGallery) {
    runStationCommand(rig.station, SetCaptureFolder{captures.path()});
    // On the manual chain every buffer is a whole picture.
    rig.startManualTxRx();
    rig.passFrames(6);
    PictureStrip* strip = monitor->strip();
    ASSERT_EQ(strip->recentCount(), PictureStrip::kRecent);
    EXPECT_EQ(strip->savedCount(), 0);
    EXPECT_EQ(strip->picture(0).convertToFormat(QImage::Format_RGB888), rxScreen());

    const QImage chosen = strip->picture(2).convertToFormat(QImage::Format_RGB888);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->slotRect(2).center());
    EXPECT_TRUE(strip->saved(2));
    EXPECT_FALSE(strip->saved(1));
    // Said where the click was, and on the status line with the file's name.
    EXPECT_EQ(strip->note(), "Saved");
    const QString status = rig.window.findChild<QLabel*>("statusLine")->toolTip();
    const qsizetype at = status.lastIndexOf("Saved ");
    ASSERT_GE(at, 0) << status.toStdString();
    const QString path = status.mid(at + 6).section('\n', 0, 0);
    const QImage written(path);
    ASSERT_FALSE(written.isNull()) << path.toStdString();
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB888), chosen);
    // The picture saved heads the gallery, after the received ones.
    ASSERT_EQ(strip->savedCount(), 1);
    EXPECT_EQ(strip->pathAt(PictureStrip::kRecent), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(strip->picture(PictureStrip::kRecent).convertToFormat(QImage::Format_RGB888), chosen);

    // A folder that cannot be made: the note says so.
    const std::string blocked = captures.file("blocked");
    QFile file(QString::fromStdString(blocked));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    runStationCommand(rig.station, SetCaptureFolder{blocked + "/inside"});
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->slotRect(0).center());
    EXPECT_EQ(strip->note(), "Not saved");
    EXPECT_FALSE(strip->saved(0));
}

// A long history in the folder: listed newest first with the times, loaded only as far as it
// is shown, opened on a click, the folder shown from the button.
TEST(PictureGallery, ListsTheFolderNewestFirstAndLoadsOnlyWhatIsShown) {
    testApplication();
    TempFolder folder;
    constexpr int kSaved = 120;
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    for (int n = 0; n < kSaved; ++n) {
        QImage picture(96, 120, QImage::Format_RGB888);
        picture.fill(QColor(n * 2, n * 2, n * 2));
        const QString path =
            QString::fromStdString(folder.file("kora " + std::to_string(n) + ".PNG"));
        ASSERT_TRUE(picture.save(path));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(start.addSecs(n * 10), QFileDevice::FileModificationTime));
    }
    std::ofstream(folder.file("notes.txt")) << "not a picture";
    std::vector<QString> opened;
    PictureStrip strip([](const uint8_t*) { return true; });
    strip.setOpener([&opened](const QString& path) { opened.push_back(path); });
    strip.resize(800, 120);
    strip.setFolder(QString::fromStdString(folder.path()));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    strip.repaint();

    ASSERT_EQ(strip.savedCount(), kSaved);
    EXPECT_TRUE(strip.pathAt(0).endsWith("/kora 119.PNG")) << strip.pathAt(0).toStdString();
    EXPECT_EQ(strip.timeAt(0), start.addSecs(1190));
    EXPECT_TRUE(strip.pathAt(kSaved - 1).endsWith("/kora 0.PNG"));
    EXPECT_EQ(strip.picture(0).pixelColor(10, 10), QColor(238, 238, 238));
    // Only the pictures in sight were read.
    const int shown = strip.slotsShown();
    ASSERT_LT(shown, 40);
    EXPECT_LE(strip.thumbnailsLoaded(), shown + 1);
    // Going back in time reads the pictures that come into sight and keeps a few dozen.
    for (int first = 0; first < kSaved; first += shown) {
        strip.scrollTo(first);
        strip.repaint();
    }
    EXPECT_EQ(strip.firstShown(), kSaved - shown);
    EXPECT_LE(strip.thumbnailsLoaded(), PictureStrip::kThumbnailsKept);
    EXPECT_EQ(strip.picture(kSaved - 1).pixelColor(10, 10), QColor(0, 0, 0));

    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.slotRect(kSaved - 1).center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], strip.pathAt(kSaved - 1));
    QTest::mouseClick(strip.findChild<QPushButton*>("stripFolder"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(QDir(opened[1]), QDir(QString::fromStdString(folder.path())));
}

TEST_F(MonitorLoopback, SpectrumPutsAToneAtItsMarker) {
    SpectrumView* spectrum = monitor->spectrum();
    struct Case {
        double hertz;
        SpectrumView::Marker marker;
    };
    for (const Case c :
         {Case{1500, SpectrumView::Marker::black}, Case{1200, SpectrumView::Marker::sync},
          Case{2010, SpectrumView::Marker::white}}) {
        feedInput(eightBitTone(kLowRate, c.hertz, 0.5, kFrameSamples));
        const QImage grabbed = spectrum->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = spectrum->spectrumRect();

        // The marker where it is drawn: its colour just above the curve's area.
        int markerX = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (grabbed.pixelColor(x, area.top() - 2) == SpectrumView::markerColour(c.marker)) {
                markerX = x;
            }
        }
        ASSERT_GE(markerX, 0) << c.hertz;
        // The curve's highest point.
        int peakX = -1;
        for (int y = area.top(); y <= area.bottom() && peakX < 0; ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (grabbed.pixelColor(x, y) == SpectrumView::curveColour()) {
                    peakX = x;
                    break;
                }
            }
        }
        ASSERT_GE(peakX, 0) << c.hertz;
        // Within one band (12 Hz) and a pixel.
        const double pixelsPerBand = 12.0 * (area.width() - 1) / 3000;
        EXPECT_LE(std::abs(peakX - markerX), pixelsPerBand + 1)
            << c.hertz << " Hz: peak at " << peakX << ", marker at " << markerX;
    }
}

// The oscillator's marker says whose it is: the NCO the station window's read-out shows in
// manual receive, the lock's own mixer, where the NCO setting does not reach, with the lock on.
TEST_F(MonitorLoopback, SpectrumNamesTheOscillatorItMarks) {
    SpectrumView* spectrum = monitor->spectrum();
    rig.startTxRx();
    rig.passFrames(1);
    feedInput(eightBitTone(kLowRate, 1500, 0.5, kFrameSamples));
    ASSERT_TRUE(rig.station.lock.receiver);
    const double mixer = rig.station.lock.receiver->oscillatorFrequency();
    EXPECT_EQ(spectrum->oscillatorLabel().toStdString(),
              "lock mixer " + std::to_string(std::lround(mixer)) + " Hz");
    EXPECT_EQ(spectrum->markerHertz(SpectrumView::Marker::oscillator), mixer);

    runStationCommand(rig.station, SetLock{false});
    feedInput(eightBitTone(kLowRate, 1500, 0.5, kFrameSamples));
    EXPECT_EQ(rig.station.view.readouts.ncoFrequency, "1700");
    EXPECT_EQ(spectrum->oscillatorLabel(), QStringLiteral("NCO 1700 Hz"));
    EXPECT_EQ(spectrum->markerHertz(SpectrumView::Marker::oscillator), 1700);
}

TEST_F(MonitorLoopback, LevelMeterShowsClippingForAClippedInputOnly) {
    LevelMeter* meter = monitor->levelMeter();
    struct Case {
        const char* what;
        double amplitude;
        bool clipped;
    };
    for (const Case c : {Case{"clean", 0.7, false}, Case{"overdriven", 2.0, true},
                         Case{"clean again, after the mark's hold", 0.7, false}}) {
        // Long enough for a clip mark lit before to go out.
        feedInput(eightBitTone(kLowRate, 1700, c.amplitude, 3 * kLowRate));
        const QImage grabbed = meter->grab().toImage();
        const QRect mark = meter->clipMarkRect();
        const QColor expected =
            c.clipped ? LevelMeter::clipLitColour() : LevelMeter::clipUnlitColour();
        EXPECT_EQ(grabbed.pixelColor(mark.left() + 1, mark.top() + 1), expected) << c.what;
        EXPECT_EQ(meter->clipShown(), c.clipped) << c.what;
        if (!c.clipped) {
            // The held peak's tick at -3 dB, the level of a tone at 0.7 of full scale.
            const int tick = meter->xOfDb(20 * std::log10(0.7 * 127.5 / 128));
            EXPECT_EQ(grabbed.pixelColor(tick, meter->height() / 2), QColor(Qt::white)) << c.what;
        }
    }
}

TEST_F(MonitorLoopback, MenuItemAndShortcutOpenAndCloseIt) {
    QAction* item = rig.window.findChild<QAction*>("monitorAction");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "&Monitor");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(item->isChecked());
    // Closed, it analyses nothing.
    EXPECT_FALSE(rig.station.view.monitorOpen);
    // The key press as the window system delivers it to the active station window.
    rig.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window));
    QTest::keyClick(rig.window.windowHandle(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(rig.station.view.monitorOpen);
    // The station's command closes and opens it as the menu item does.
    runStationCommand(rig.station, SetMonitorOpen{false});
    EXPECT_FALSE(monitor->isVisible());
    EXPECT_FALSE(item->isChecked());
    runStationCommand(rig.station, SetMonitorOpen{true});
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(rig.station.view.monitorOpen);
    // The menu sits before Help.
    const QList<QAction*> menus = rig.window.menuBar()->actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus[menus.size() - 2]->text(), "&Window");
}

class MonitorSettingsFile : public testing::Test {
  protected:
    void SetUp() override { useFreshSettings(); }
    static std::unique_ptr<MonitorWindow> makeMonitor() {
        return std::make_unique<MonitorWindow>([](const uint8_t*) { return false; });
    }
    QApplication& application = testApplication();
    QWidget stationWindow;
};

TEST_F(MonitorSettingsFile, WhatItWasSurvivesARestart) {
    {
        // Another part of the station keeps its own group in the same file.
        QSettings other(QStringLiteral("kora"), QStringLiteral("kora"));
        other.setValue(QStringLiteral("station/rate"), 11025);
    }
    {
        auto first = makeMonitor();
        first->show();
        first->resize(640, 520);
        first->move(100, 60);
        first->findChild<QCheckBox*>("smoothCheck")->setChecked(true);
        first->findChild<QCheckBox*>("showTxCheck")->setChecked(false);
        QCoreApplication::processEvents();
        first->rememberState();
    }
    ASSERT_TRUE(QFile::exists(settingsFile()));

    auto second = makeMonitor();
    EXPECT_TRUE(second->pictureView()->smooth());
    EXPECT_FALSE(second->pictureView()->showsTx());
    EXPECT_TRUE(second->findChild<QCheckBox*>("smoothCheck")->isChecked());
    second->showIfWanted(false, stationWindow);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->size(), QSize(640, 520));
    EXPECT_EQ(second->pos(), QPoint(100, 60));

    // Closed by its close box while the station stays open, it stays closed at the next start.
    stationWindow.show();
    second->close();
    second.reset();
    auto third = makeMonitor();
    third->showIfWanted(false, stationWindow);
    EXPECT_FALSE(third->isVisible());
    third->showIfWanted(true, stationWindow);
    EXPECT_TRUE(third->isVisible());

    QSettings other(QStringLiteral("kora"), QStringLiteral("kora"));
    EXPECT_EQ(other.value(QStringLiteral("station/rate")).toInt(), 11025);
}

TEST_F(MonitorSettingsFile, ADamagedFileGivesTheDefaults) {
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "\xff\xfe\x00garbage\n[monitor\nopen=perhaps\ngeometry=@ByteArray(\x01\x02\n"
        "smooth=7\n[monitor]\nshowTransmitted=maybe\ngeometry=not a geometry\n");
    file.close();
    auto monitor = makeMonitor();
    EXPECT_FALSE(monitor->pictureView()->smooth());
    EXPECT_TRUE(monitor->pictureView()->showsTx());
    monitor->showIfWanted(false, stationWindow);
    EXPECT_FALSE(monitor->isVisible());
    monitor->showIfWanted(true, stationWindow);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_GE(monitor->width(), 480);
}

}  // namespace
