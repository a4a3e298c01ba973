// SPDX-License-Identifier: GPL-3.0-or-later
// A station window on the loopback cable, paced by the test: the real window, dispatcher and
// event pump as in the program, with the TX screen preview the test gives it and the picture
// source it names, else the window's test picture as a preview that is never opened shows it.
// The test closes the window while its preview still exists.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "adapters/loopback/loopback_backend.h"
#include "adapters/qt/capture_preview.h"
#include "adapters/qt/control_ids.h"
#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/main_window_layout.h"
#include "ports/event_queue.h"
#include "station/station_commands.h"
#include "station/station_events.h"
#include "tests/support/qt_application.h"

struct LoopbackStationWindow {
    QApplication& application = testApplication();
    std::shared_ptr<LoopbackCable> cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    LoopbackBackend sound{cable};
    EventQueue events;
    Station station;
    MainWindow window{stationWindowDescription(),
                      [this](const Event& e) { handleStationEvent(station, e); },
                      stationWindowActions(station)};
    EventPump pump{events, [this](const Event& e) { window.dispatch(e); }};
    QtCapturePreview testPicture{window.clientArea(), [](const std::string&, MessageKind) {}};

    // Starts the station and shows its window; false when the window never appears.
    bool open(CapturePreview& capture, TransmitPictureSource* source = nullptr) {
        station.ports =
            StationPorts{&window, &sound, &capture, &events, source ? source : &testPicture};
        applyStartValues(station.state);
        startStation(station);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // TX+RX as the station starts: the lock frames the picture, nothing is trimmed.
    void startTxRx() { window.command(kTxRxButtonId); }

    // TX+RX on the manual chain at slant 864, which lays a line out as exactly one row: the
    // operator switches the lock off and drags the thumb there.
    void startManualTxRx() {
        window.command(kLockCheckId);
        window.findChild<QScrollBar*>("slantSlider")->setSliderPosition(864);
        window.command(kTxRxButtonId);
    }

    // Lets frames of sound through the cable in eighths, the window's events handled as they
    // come.
    void passFrames(int frames) {
        const uint64_t frame = 5760;
        for (uint64_t run = 0; run < frames * frame; run += frame / 8) {
            cable->advance(frame / 8);
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
    }

    bool copyRxScreen(BottomUpImage& shown) {
        return window.copyClientArea(391, 30, 96, 120, shown);
    }
};
