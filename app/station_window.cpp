// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/station_window.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "adapters/ptt/ptt_factory.h"
#include "adapters/qt/capture_preview.h"
#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/main_window_layout.h"
#include "adapters/qt/monitor_window.h"
#include "adapters/qt/qt_event_timer.h"
#include "adapters/qt/transmit_settings.h"
#include "app/radio_control.h"
#include "app/sound_devices_control.h"
#include "app/switchable_sound.h"
#include "cli/options.h"
#include "files/capture_encoder.h"
#include "files/input_recording.h"
#include "files/recording_player.h"
#include "headless/sound_backends.h"
#include "headless/stop_signal.h"
#include "ports/event_queue.h"
#include "station/keyed_output.h"
#include "station/radio_keying.h"
#include "station/sound_device_change.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/station_events.h"

namespace {

// Where captures go until the operator chooses a folder: kora in the user's Pictures folder.
std::string defaultCaptureFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures.isEmpty() ? QDir::homePath() : pictures)
        .filePath(QStringLiteral("kora"))
        .toStdString();
}

// The window's actions, with what the station runs with written down after each command.
WindowActions rememberingActions(Station& station, SettingsFile& settings) {
    WindowActions actions = stationWindowActions(station);
    actions.command = [&station, &settings,
                       command = actions.command](const StationCommand& given) {
        command(given);
        rememberStationChoices(settings, station.view, defaultCaptureFolder());
        rememberIdentification(settings, station.view.identification);
        rememberPictureFit(settings, station.view.transmitPlan.fit);
    };
    return actions;
}

}  // namespace

int runStationWindow(int argc, char** argv, const SoundChoice& givenChoice,
                     const GivenSoundOptions& given, std::optional<PictureFit> fit,
                     bool openMonitor) {
    // A program that made its application already (a test) runs the window in it.
    std::optional<QApplication> application;
    if (!qApp) application.emplace(argc, argv);
    // Desktops match the window to the installed desktop entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORA_APP_ID));
    // One name on every window: the desktop adds it to each window's title.
    QGuiApplication::setApplicationName(QStringLiteral("kora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("kora"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KORA_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Only the window's destruction ends the program, not a closed message box.
    QApplication::setQuitOnLastWindowClosed(false);

    SettingsFile settings;
    const RememberedChoices remembered = readRememberedChoices(settings);
    SoundChoice choice = withRememberedSound(givenChoice, given, remembered);
    // The window opens whatever the sound server does: a server that is away is a notice and
    // a retry, as when it goes while the station runs, with the cable offered meanwhile.
    choice.serverMayBeAway = true;

    std::string notice;
    std::string error;
    AudioKind openedKind = AudioKind::automatic;
    std::unique_ptr<SoundBackend> opened = openSoundBackend(choice, notice, error, &openedKind);
    if (!opened) {
        std::fprintf(stderr, "kora: %s\n", error.c_str());
        return kExitSoundLost;
    }
    SwitchableSound sound(std::move(opened));

    EventQueue queue;
    QtEventTimer timer(queue);
    // The output streams key the radio until they close, so the keying outlives the station.
    RadioKeying radio;
    KeyedSoundBackend keyedSound(sound, radio);
    Station station;
    MainWindow window(
        stationWindowDescription(),
        [&station](const Event& event) { handleStationEvent(station, event); },
        rememberingActions(station, settings));
    QtCapturePreview capture(window.clientArea(),
                             [&queue](const std::string& text, MessageKind kind) {
                                 queue.post(StatusText{text, kind});
                             });
    if (remembered.videoSource) capture.preferSource(*remembered.videoSource);
    capture.setSourceChosenHandler(
        [&settings](const VideoSourceChoice& source) { rememberVideoSource(settings, source); });
    CaptureEncoder encoder;
    // A lost stream is opened again after a pause, so the window carries on when the server or
    // the device comes back.
    station.ports = StationPorts{&window, &keyedSound, &capture, &queue, &capture, &timer};
    station.ports.pictureEncoder = &encoder;
    RadioControl radioControl(window);
    InputRecording inputRecording;
    FileRecordingPlayer recordingPlayer;
    station.ports.inputRecorder = &inputRecording;
    station.ports.recordingPlayer = &recordingPlayer;
    station.ports.radio = &radioControl;
    PttFactory pushToTalk;
    station.ports.pushToTalk = &pushToTalk;
    station.radio = &radio;
    MonitorWindow monitor([&station](const uint8_t* rows) {
        runStationCommand(station, SaveReceivedPicture{{rows, rows + kRxScreenBytes}});
        return station.view.latestCaptureSaved;
    });
    monitor.addMenuTo(window);
    monitor.setOpenedHandler(
        [&station](bool open) { runStationCommand(station, SetMonitorOpen{open}); });
    station.ports.monitor = &monitor;
    applyStartValues(station.state);
    runStationCommand(station, SetCaptureFolder{defaultCaptureFolder()});
    runStationCommand(station, SetRadio{RadioControl::remembered()});
    // The window keeps every picture received unless the operator turned that off.
    runStationCommand(station, SetAutoSave{true});
    for (const StationCommand& command : rememberedCommands(remembered)) {
        runStationCommand(station, command);
    }
    runStationCommand(station, SetIdentification{rememberedIdentification(settings)});
    TransmitPlan plan;
    plan.fit = fit.value_or(rememberedPictureFit(settings));
    runStationCommand(station, SetTransmitPlan{plan});

    noteSoundDevices(station, SoundDevices{soundBackendOf(openedKind).name, choice.inputDevice,
                                           choice.outputDevice});
    startStationNamingMode(station);
    SoundDevicesControl soundDevices(window, station, sound, settings,
                                     [&window](const Event& event) { window.dispatch(event); });
    station.ports.devices = &soundDevices;
    station.ports.soundSwitch = &soundDevices;
    window.show();
    monitor.showIfWanted(openMonitor, window);
    for (const std::string& text : {settings.notice(), remembered.notice, notice}) {
        if (!text.empty()) queue.post(StatusText{text, MessageKind::failure});
    }

    EventPump pump(queue, [&window](const Event& event) { window.dispatch(event); });
    // Ctrl-C or a termination closes the window as Exit does: the streams closed and the
    // radio released before the program ends.
    catchStopSignals();
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, &window, [&window] {
        if (stopRequested() && !window.isDestroyed()) window.close();
    });
    stopWatch.start(100);
    const int status = QApplication::exec();
    monitor.rememberState();
    // Streams still open (the loop ended some other way) are closed before the window goes.
    if (!window.isDestroyed()) window.close();
    rememberStationChoices(settings, station.view, defaultCaptureFolder());
    settings.sync();
    return status;
}
