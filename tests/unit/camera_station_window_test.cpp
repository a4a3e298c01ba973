// SPDX-License-Identifier: GPL-3.0-or-later
// The station window with the camera preview end to end: a picture source on the TX screen is
// what the grab sends, and in TX+RX mode over the loopback cable the RX screen shows it.
#include <gtest/gtest.h>

#include "adapters/qt/capture_preview.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tests/unit/camera_test_support.h"
#include "tests/unit/loopback_station_window.h"
#include "tx/grey_conversion.h"

namespace {

// The test picture at 100 x 120, the preview's own size, so that it is shown pixel for pixel.
QImage previewCard() {
    QImage card(100, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 100; ++x) {
            const int v = testPictureLevel(x, y);
            card.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return card;
}

TEST(CaptureStationWindow, RxScreenShowsThePreviewSentInTxRxMode) {
    LoopbackStationWindow rig;
    TempFolder folder;
    const QImage card = previewCard();
    const std::string cardPath = folder.file("card.png");
    ASSERT_TRUE(card.save(QString::fromStdString(cardPath)));

    std::vector<std::string> statuses;
    QtCapturePreview capture(
        rig.window.clientArea(),
        [&](const std::string& text, MessageKind) { statuses.push_back(text); },
        [] { return std::vector<VideoDevice>{}; });
    ASSERT_TRUE(rig.open(capture, &capture));
    ASSERT_NE(capture.window(), nullptr);
    EXPECT_EQ(capture.window()->geometry(), QRect(40, 30, 100, 120));
    ASSERT_EQ(statuses.size(), 1u);

    std::string error;
    ASSERT_TRUE(capture.chooseSource({VideoSourceKind::imageFile, {}, cardPath, {}}, error))
        << error;
    ASSERT_TRUE(waitUntil([&] { return capture.window()->shownFrame() == card; }));

    rig.startTxRx();
    rig.passFrames(6);

    // What was sent: the card, from its row 0 in TxPicture row 2 on.
    int wrong = 0;
    for (int r = 2; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            const QRgb pixel = card.pixel(c, r - 2);
            wrong += rig.station.txPicture.cells[r][c] !=
                     greyOf(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    }
    EXPECT_EQ(wrong, 0);

    BottomUpImage received;
    ASSERT_TRUE(rig.copyRxScreen(received));
    EXPECT_GE(
        picture_match::alignedCorrelation(picture_match::greyOf(received), rig.station.txPicture),
        0.85);
    rig.window.close();
}

}  // namespace
