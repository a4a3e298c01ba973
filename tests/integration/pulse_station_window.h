// SPDX-License-Identifier: GPL-3.0-or-later
// The station window on the real sound server, as the program runs it: the Qt window, the
// dispatcher, the event pump, the retry timer and the PulseAudio backend of PULSE_SERVER, on
// the manual chain at the slant that lays a line out as one row. It counts the recorded and
// played buffers it handles.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <functional>

#include "adapters/pulse/pulse_backend.h"
#include "adapters/qt/capture_preview.h"
#include "adapters/qt/control_ids.h"
#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/main_window_layout.h"
#include "adapters/qt/qt_event_timer.h"
#include "headless/headless_window.h"
#include "ports/event_queue.h"
#include "station/station_commands.h"
#include "station/station_events.h"
#include "tests/support/qt_application.h"

struct PulseStationWindow {
    QApplication& application = testApplication();
    PulseBackend sound{PulseSettings{}};
    EventQueue events;
    QtEventTimer timer{events};
    Station station;
    int recorded = 0;
    int played = 0;
    MainWindow window{stationWindowDescription(),
                      [this](const Event& e) {
                          recorded += std::holds_alternative<BufferRecorded>(e) ? 1 : 0;
                          played += std::holds_alternative<BufferPlayed>(e) ? 1 : 0;
                          handleStationEvent(station, e);
                      },
                      stationWindowActions(station)};
    EventPump pump{events, [this](const Event& e) { window.dispatch(e); }};
    NoCapturePreview capture;
    QtCapturePreview testPicture{window.clientArea(), [](const std::string&, MessageKind) {}};

    ~PulseStationWindow() {
        if (!window.isDestroyed()) window.close();
    }

    // Starts the station, shows its window and switches the lock off at slant 864; false when
    // the window never appears.
    bool open() {
        station.ports = StationPorts{&window, &sound, &capture, &events, &testPicture, &timer};
        applyStartValues(station.state);
        startStation(station);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return false;
        window.command(kLockCheckId);
        window.findChild<QScrollBar*>("slantSlider")->setSliderPosition(864);
        return true;
    }

    // Handles the window's events until done() holds; false when timeout passed first.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            QTest::qWait(10);
        }
        return true;
    }

    std::string status() const {
        return window.findChild<QLabel*>("statusLine")->text().toStdString();
    }
};
