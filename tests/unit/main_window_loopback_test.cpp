// The station window end to end: transmitting and receiving at once over the loopback
// cable, the RX screen shows the picture on the TX screen.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "app/cli/headless_window.h"
#include "app/control_ids.h"
#include "app/dispatch.h"
#include "platform/loopback/loopback_backend.h"
#include "platform/qt/event_pump.h"
#include "platform/qt/main_window.h"
#include "tests/support/picture_match.h"
#include "tests/support/qt_application.h"

namespace {

TEST(MainWindowLoopback, RxScreenShowsTheTxScreenInTxRxMode) {
    testApplication();
    const auto cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    LoopbackBackend sound(cable);
    NoCapturePreview capture;
    EventQueue events;
    Station station;
    MainWindow window([&](const Event& e) { return dispatchWindowEvent(station, e); },
                      [&](const Event& e) { runOwnHandler(station, e); });
    EventPump pump(events, [&](const Event& e) { window.dispatch(e); });
    station.ports = StationPorts{&window, &sound, &capture, &events};
    applyStartValues(station.state);
    window.dispatch(Event{WM_INITDIALOG, 0, 0, {}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Slant 864 lays a line out as exactly one row; the operator drags the thumb there.
    window.findChild<QScrollBar*>("slantSlider")->setSliderPosition(864);
    ASSERT_EQ(station.state.slant, 864);
    window.command(kTxRxButtonId);

    BottomUpImage before;
    ASSERT_TRUE(window.copyClientArea(391, 30, 96, 120, before));
    // Two silent buffers go out first; after them whole pictures arrive.
    const uint64_t frame = 5760;
    for (uint64_t run = 0; run < 6 * frame; run += frame / 8) {
        cable->advance(frame / 8);
        QCoreApplication::processEvents();
    }
    QTest::qWait(20);

    BottomUpImage received;
    ASSERT_TRUE(window.copyClientArea(391, 30, 96, 120, received));
    EXPECT_NE(received.bytes, before.bytes);
    const double match =
        picture_match::alignedCorrelation(picture_match::greyOf(received), station.txPicture);
    // The sharp edges of the test picture come back softened by the receive filter; 0.89 is
    // typical, a picture of noise or of another frame stays far below.
    EXPECT_GE(match, 0.85);

    // What was sent is the TX screen as shown: its picture has grey steps, a ring and text.
    int darkest = 255, lightest = 0;
    for (const auto& row : station.txPicture.cells) {
        for (int16_t cell : row) {
            darkest = std::min<int>(darkest, cell);
            lightest = std::max<int>(lightest, cell);
        }
    }
    EXPECT_LT(darkest, 20);
    EXPECT_GT(lightest, 235);
    window.close();
}

}  // namespace
