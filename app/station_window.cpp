#include "app/station_window.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>

#include "adapters/qt/capture_preview.h"
#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/qt_event_timer.h"
#include "cli/options.h"
#include "ports/event_queue.h"
#include "station/main_window_layout.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/station_events.h"

int runStationWindow(int argc, char** argv, const SoundChoice& choice, PictureFit fit) {
    QApplication application(argc, argv);
    // Desktops match the window to the installed desktop entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORA_APP_ID));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Only the window's destruction ends the program, not a closed message box.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string notice;
    std::string error;
    std::unique_ptr<SoundBackend> sound = openSoundBackend(choice, notice, error);
    if (!sound) {
        std::fprintf(stderr, "kora: %s\n", error.c_str());
        return kExitSoundLost;
    }

    EventQueue queue;
    QtEventTimer timer(queue);
    Station station;
    MainWindow window(
        stationWindowDescription(),
        [&station](const Event& event) { handleStationEvent(station, event); },
        stationWindowActions(station));
    QtCapturePreview capture(window.clientArea(),
                             [&window](const std::string& text) { window.showStatus(text); });
    capture.setFit(fit);
    // A lost stream is opened again after a pause, so the window carries on when the server or
    // the device comes back.
    station.ports = StationPorts{&window, sound.get(), &capture, &queue, &capture, &timer};
    applyStartValues(station.state);

    startStation(station);
    window.show();
    if (!notice.empty()) window.showStatus(notice);

    EventPump pump(queue, [&window](const Event& event) { window.dispatch(event); });
    const int status = QApplication::exec();
    // Streams still open (the loop ended some other way) are closed before the window goes.
    if (!window.isDestroyed()) window.close();
    return status;
}
