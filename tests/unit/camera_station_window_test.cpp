// The station window with the camera preview end to end: a picture source on the TX screen is
// what the grab sends, and in TX+RX mode over the loopback cable the RX screen shows it.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "app/control_ids.h"
#include "app/dispatch.h"
#include "platform/event_queue.h"
#include "platform/loopback/loopback_backend.h"
#include "platform/qt/capture_preview.h"
#include "platform/qt/event_pump.h"
#include "platform/qt/main_window.h"
#include "tests/support/picture_match.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/camera_test_support.h"
#include "tx/grey_conversion.h"

namespace {

// A 100 x 120 card, the preview's own size, so that it is shown pixel for pixel: smooth
// shading with a bright block off centre.
QImage previewCard() {
    QImage card(100, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 100; ++x) {
            int v = static_cast<int>(128 + 90 * std::sin(x / 11.0) * std::cos(y / 17.0));
            if (x > 20 && x < 50 && y > 30 && y < 70) v = 240 - v / 4;
            card.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return card;
}

TEST(CaptureStationWindow, RxScreenShowsThePreviewSentInTxRxMode) {
    testApplication();
    TempFolder folder;
    const QImage card = previewCard();
    const std::string cardPath = folder.file("card.png");
    ASSERT_TRUE(card.save(QString::fromStdString(cardPath)));

    const auto cable = LoopbackCable::create(LoopbackCable::Pacing::manual);
    LoopbackBackend sound(cable);
    EventQueue events;
    Station station;
    MainWindow window([&](const Event& e) { return dispatchWindowEvent(station, e); },
                      [&](const Event& e) { runOwnHandler(station, e); });
    EventPump pump(events, [&](const Event& e) { window.dispatch(e); });
    std::vector<std::string> statuses;
    QtCapturePreview capture(
        window.clientArea(), [&](const std::string& text) { statuses.push_back(text); },
        [] { return std::vector<VideoDevice>{}; });
    station.ports = StationPorts{&window, &sound, &capture, &events};
    applyStartValues(station.state);
    window.dispatch(Event{WM_INITDIALOG, 0, 0, {}});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_NE(capture.window(), nullptr);
    EXPECT_EQ(capture.window()->geometry(), QRect(40, 30, 100, 120));
    ASSERT_EQ(statuses.size(), 1u);

    std::string error;
    ASSERT_TRUE(capture.chooseSource({VideoSourceKind::imageFile, {}, cardPath, {}}, error))
        << error;
    ASSERT_TRUE(waitUntil([&] { return capture.window()->shownFrame() == card; }));

    window.findChild<QScrollBar*>("slantSlider")->setSliderPosition(864);
    window.command(kTxRxButtonId);
    const uint64_t frame = 5760;
    for (uint64_t run = 0; run < 6 * frame; run += frame / 8) {
        cable->advance(frame / 8);
        QCoreApplication::processEvents();
    }
    QTest::qWait(20);

    // What was sent: the card, from its row 0 in TxPicture row 2 on.
    int wrong = 0;
    for (int r = 2; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            const QRgb pixel = card.pixel(c, r - 2);
            wrong +=
                station.txPicture.cells[r][c] != greyOf(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    }
    EXPECT_EQ(wrong, 0);

    BottomUpImage received;
    ASSERT_TRUE(window.copyClientArea(391, 30, 96, 120, received));
    EXPECT_GE(picture_match::alignedCorrelation(picture_match::greyOf(received), station.txPicture),
              0.85);
    window.close();
}

}  // namespace
