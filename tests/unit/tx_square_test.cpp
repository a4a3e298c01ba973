// SPDX-License-Identifier: GPL-3.0-or-later
// The square the transmitter is given is the one the station window shows: composed from the
// test picture while no preview is open, and from a live preview's frame scaled to the preview,
// it equals, byte for byte, the window's own rendering of (40, 20), 128 x 128.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <optional>

#include "adapters/qt/capture_preview.h"
#include "adapters/qt/main_window.h"
#include "adapters/qt/main_window_layout.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/camera_test_support.h"

namespace {

// A card whose size differs from the preview's, so that it is scaled, with detail at every
// pixel for the scaling to blend.
QImage scaledCard() {
    QImage card(160, 90, QImage::Format_RGB32);
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            card.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 11) & 255, (x * y) & 255));
        }
    }
    return card;
}

TEST(TxSquare, EqualsWhatTheWindowShows) {
    testApplication();
    MainWindow window(
        stationWindowDescription(), [](const Event&) {}, WindowActions{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TempFolder folder;
    const std::string cardPath = folder.file("card.png");
    ASSERT_TRUE(scaledCard().save(QString::fromStdString(cardPath)));

    struct Case {
        const char* name;
        std::optional<VideoSourceChoice> source;
    };
    const Case cases[] = {
        {"test picture, no preview", std::nullopt},
        {"solid colour", solidTestPicture(qRgb(30, 140, 220))},
        {"scaled card", VideoSourceChoice{VideoSourceKind::imageFile, {}, cardPath, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtCapturePreview preview(
            window.clientArea(), [](const std::string&, MessageKind) {},
            [] { return std::vector<VideoDevice>{}; });
        if (c.source) {
            preview.open();
            std::string error;
            ASSERT_TRUE(preview.chooseSource(*c.source, error)) << error;
            ASSERT_TRUE(waitUntil([&] {
                return preview.window() && !preview.window()->shownFrame().isNull() &&
                       preview.window()->source()->spec() == *c.source;
            }));
        }
        BottomUpImage composed;
        ASSERT_TRUE(preview.composeTxSquare(composed));
        BottomUpImage shown;
        ASSERT_TRUE(window.copyClientArea(40, 20, 128, 128, shown));
        EXPECT_EQ(composed.width, shown.width);
        EXPECT_EQ(composed.height, shown.height);
        EXPECT_EQ(composed.rowBytes, shown.rowBytes);
        EXPECT_TRUE(composed.bytes == shown.bytes);
        // The picture sent is the square's bottom-left 93 x 120, as the window shows it.
        BottomUpImage sent;
        ASSERT_TRUE(preview.composeTxPicture(sent));
        BottomUpImage shownPicture;
        ASSERT_TRUE(window.copyClientArea(40, 28, 93, 120, shownPicture));
        EXPECT_EQ(sent.width, 93);
        EXPECT_EQ(sent.height, 120);
        EXPECT_EQ(sent.rowBytes, shownPicture.rowBytes);
        EXPECT_TRUE(sent.bytes == shownPicture.bytes);
    }
}

}  // namespace
