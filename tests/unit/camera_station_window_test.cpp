// SPDX-License-Identifier: GPL-3.0-or-later
// The station window with the camera preview end to end: the picture the TX screen's preview
// composes, with the station's caption drawn in, is what is sent, and in TX+RX mode over the
// loopback cable the RX screen shows it.
#include <gtest/gtest.h>

#include "adapters/qt/capture_preview.h"
#include "files/transmit_picture.h"
#include "station/station_commands.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"
#include "tests/unit/camera_test_support.h"
#include "tests/unit/loopback_station_window.h"
#include "tx/grey_conversion.h"

namespace {

// The test picture at 93 x 120, the size sent, so that it is sent pixel for pixel.
QImage previewCard() {
    QImage card(kTxColumns, kTxRows, QImage::Format_RGB32);
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) {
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

    Identification identification;
    identification.callsign = "K1ABC";
    identification.captionAtTop = true;
    runStationCommand(rig.station, SetIdentification{identification});
    EXPECT_EQ(rig.station.view.identification, identification);
    rig.startTxRx();
    rig.passFrames(6);

    // What was sent: the card, row for row, with the callsign drawn in at the top.
    TxPicture expected;
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            const QRgb pixel = card.pixel(c, r);
            expected.cells[r][c] = greyOf(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    }
    drawCaption(captionOf(identification), expected);
    int wrong = 0;
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            wrong += rig.station.txPicture.cells[r][c] != expected.cells[r][c];
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rig.station.txPicture.cells[0][0], 0) << "the caption's band";

    BottomUpImage received;
    ASSERT_TRUE(rig.copyRxScreen(received));
    EXPECT_GE(
        picture_match::alignedCorrelation(picture_match::greyOf(received), rig.station.txPicture),
        0.85);
    rig.window.close();
}

}  // namespace
