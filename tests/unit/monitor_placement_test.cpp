// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor as kora places it on screens of several sizes and scales (Qt's offscreen
// screens, configured): opened beside the station window or at a remembered place that is now
// off the screen, its whole frame lies within the screen; and, still open when the station
// is closed, it opens again at the next start.
#include <gtest/gtest.h>
#include <signal.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Whether the process has put its own handler on the signal, which kora does once its window
// runs: from then on the signal closes the window as Exit does.
bool catches(pid_t pid, int signalNumber) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("SigCgt:")) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signalNumber - 1)) & 1u;
    }
    return false;
}

struct Screen {
    const char* name;
    int width;
    int height;
    double scale;
};

// The Monitor's frame as QWidget::saveGeometry wrote it, in the screen's logical pixels.
std::optional<QRect> savedFrame(const QByteArray& geometry) {
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    if (magic != 0x1D9D0CB || stream.status() != QDataStream::Ok) return std::nullopt;
    return frame;
}

// A saved geometry that puts the frame at that place, as a run on a larger screen wrote it.
QByteArray geometryAt(const QRect& frame) {
    QByteArray geometry;
    QDataStream stream(&geometry, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << frame << qint32(0)
           << quint8(0) << quint8(0) << qint32(3840) << frame;
    return geometry;
}

class MonitorPlacement : public testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        const Screen& screen = GetParam();
        std::ofstream(folder.file("screen.json"))
            << "{\"screens\": [{\"name\": \"" << screen.name << "\", \"x\": 0, \"y\": 0, "
            << "\"width\": " << screen.width << ", \"height\": " << screen.height
            << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
        std::filesystem::create_directories(folder.file("config/kora"));
    }

    // kora with the Monitor asked for or not, run until its window is up and then closed as
    // a termination closes it; the Monitor's saved place.
    void runKora(bool askForMonitor) {
        const Screen& screen = GetParam();
        std::vector<std::string> args = {"--audio", "loopback"};
        if (askForMonitor) args.push_back("--monitor");
        KoraProcess kora(args,
                         {{"QT_QPA_PLATFORM", "offscreen:configfile=" + folder.file("screen.json")},
                          {"QT_SCALE_FACTOR", std::to_string(screen.scale)},
                          {"XDG_CONFIG_HOME", folder.file("config")}});
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!catches(kora.pid(), SIGTERM) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        // The Monitor's place is fitted once more after it is shown.
        std::this_thread::sleep_for(300ms);
        kora.signal(SIGTERM);
        ASSERT_EQ(kora.wait(30s), 0) << kora.standardError();
    }

    QSettings settings() const {
        return QSettings(QString::fromStdString(folder.file("config/kora/kora.conf")),
                         QSettings::IniFormat);
    }

    // The logical screen the Monitor must lie within.
    QRect logicalScreen() const {
        const Screen& screen = GetParam();
        return QRect(0, 0, static_cast<int>(screen.width / screen.scale),
                     static_cast<int>(screen.height / screen.scale));
    }

    void expectWhollyOnScreen(const char* when) {
        const std::optional<QRect> frame =
            savedFrame(settings().value("monitor/geometry").toByteArray());
        ASSERT_TRUE(frame) << when;
        EXPECT_TRUE(logicalScreen().contains(*frame))
            << when << ": frame " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
            << frame->height() << " on " << logicalScreen().width() << "x"
            << logicalScreen().height();
    }

    TempFolder folder;
};

TEST_P(MonitorPlacement, OpensWhollyOnTheScreenAndAgainAtTheNextStart) {
    runKora(true);
    expectWhollyOnScreen("beside the station window");
    EXPECT_EQ(settings().value("monitor/open").toString(), "true");

    // Still open when the station closed: it opens at the next start, unasked.
    runKora(false);
    EXPECT_EQ(settings().value("monitor/open").toString(), "true");
    expectWhollyOnScreen("at the next start");
}

TEST_P(MonitorPlacement, ARememberedPlaceOffTheScreenIsBroughtBack) {
    {
        QSettings written = settings();
        written.setValue("monitor/open", true);
        written.setValue("monitor/geometry", geometryAt(QRect(2900, 1700, 720, 860)));
    }
    runKora(false);
    expectWhollyOnScreen("from far off the screen");
}

INSTANTIATE_TEST_SUITE_P(Screens, MonitorPlacement,
                         testing::Values(Screen{"desktop", 1600, 1000, 1},
                                         Screen{"desktopAtTwice", 1600, 1000, 2},
                                         Screen{"small", 1024, 600, 1}),
                         [](const testing::TestParamInfo<Screen>& given) {
                             return std::string(given.param.name);
                         });

}  // namespace
