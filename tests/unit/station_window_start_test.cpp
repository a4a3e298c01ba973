// SPDX-License-Identifier: GPL-3.0-or-later
// The station window as the program starts it, in this process: with the sound server
// remembered and no server there, the window opens all the same, the status line says why and
// that it tries again, and the loopback cable is offered beside the lock; one click moves the
// station to it, which is remembered, and Ctrl+Q ends the station as Exit does.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "adapters/qt/main_window.h"
#include "app/station_window.h"
#include "tests/support/qt_application.h"
#include "tests/support/temp_folder.h"

namespace {

MainWindow* stationWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QString statusOf(MainWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("statusLine"))->toolTip();
}

}  // namespace

TEST(StationWindowStart, WithoutItsSoundServerTheWindowOpensSaysWhyAndOffersTheCable) {
    testApplication();
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.path()));
    std::filesystem::create_directories(config.path() + "/kora");
    {
        QFile file(QString::fromStdString(config.path() + "/kora/kora.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[sound]\naudio=pulse\ninput=\noutput=\n");
    }
    setenv("PULSE_SERVER", "unix:/nonexistent/kora-test-socket", 1);

    bool opened = false;
    QString troubled;  // the status line's whole text
    bool offered = false;
    QString onCable;
    bool offerGone = false;
    // Tied to the test, so that it cannot run in a later test when the window does not open.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
        MainWindow* window = stationWindow();
        opened = window != nullptr;
        if (!window) return QCoreApplication::exit(99);
        (void)QTest::qWaitFor([&] { return statusOf(*window).contains("could not be opened"); },
                              10000);
        troubled = statusOf(*window);
        auto* cable = window->findChild<QPushButton*>(QStringLiteral("useCableButton"));
        offered = cable && cable->isVisible();
        if (!offered) return QCoreApplication::exit(98);
        QTest::mouseClick(cable, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return !cable->isVisible(); }, 10000);
        offerGone = !cable->isVisible();
        onCable = statusOf(*window);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    });
    static int argc = 1;
    static char name[] = "kora";
    static char* argv[] = {name, nullptr};
    const int status =
        runStationWindow(argc, argv, SoundChoice{}, GivenSoundOptions{}, PictureFit::pad, false);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(troubled.contains("Sound input could not be opened, trying again in"))
        << troubled.toStdString();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(offerGone);
    EXPECT_TRUE(onCable.contains("Sound input is back on the loopback cable"))
        << onCable.toStdString();
    QSettings written(QStringLiteral("kora"), QStringLiteral("kora"));
    EXPECT_EQ(written.value(QStringLiteral("sound/audio")).toString(), "loopback");
    unsetenv("PULSE_SERVER");
}
