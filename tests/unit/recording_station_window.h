// SPDX-License-Identifier: GPL-3.0-or-later
// The station window on the recording sound fakes: the real window and dispatcher, events
// from the fakes reaching the window through the pump, as in the program. The window is shown
// and initialised when the rig is made.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QTest>

#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/main_window_layout.h"
#include "adapters/qt/static_control.h"
#include "adapters/qt/station_scroll_bar.h"
#include "station/station_commands.h"
#include "station/station_events.h"
#include "tests/support/qt_application.h"
#include "tests/unit/station_fakes.h"

struct WindowRig {
    QApplication& application = testApplication();
    station_fakes::CallLog log;
    EventQueue events;
    station_fakes::RecordingCapture capture{log};
    station_fakes::RecordingBackend sound{log};
    Station station;
    MainWindow window{stationWindowDescription(),
                      [this](const Event& e) { handleStationEvent(station, e); },
                      stationWindowActions(station)};
    EventPump pump{events, [this](const Event& e) { window.dispatch(e); }};

    WindowRig() {
        applyStartValues(station.state);
        station.ports = StationPorts{&window, &sound, &capture, &events};
        startStation(station);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    // Lets queued events and paints through.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* widget(const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return widget<StaticControl>(name)->text(); }
    StationScrollBar* bar(const char* name) { return widget<StationScrollBar>(name); }

    station_fakes::RecordingStream* input() {
        return dynamic_cast<station_fakes::RecordingStream*>(station.audio.inputStream.get());
    }
    station_fakes::RecordingStream* output() {
        return dynamic_cast<station_fakes::RecordingStream*>(station.audio.outputStream.get());
    }

    QColor clientPixel(int x, int y) {
        BottomUpImage copy;
        EXPECT_TRUE(window.copyClientArea(x, y, 1, 1, copy));
        return QColor(copy.bytes[2], copy.bytes[1], copy.bytes[0]);
    }
};
