// The headless window: the TX screen holds the picture to send where the grab finds it, and
// the painted RX picture reaches the picture hook and the RX screen.
#include "app/cli/headless_window.h"

#include <gtest/gtest.h>

#include "app/cli/picture_loading.h"
#include "platform/event_queue.h"
#include "rx/rx_picture.h"
#include "tx/grey_conversion.h"

namespace {

// A 93 x 120 picture whose every pixel differs from its neighbours in all three colours.
BottomUpImage patternedPicture() {
    BottomUpImage image;
    image.width = kTxColumns;
    image.height = kTxRows;
    image.rowBytes = (kTxColumns * 3 + 3) / 4 * 4;
    image.bytes.assign(static_cast<size_t>(image.rowBytes) * kTxRows, 0);
    for (int m = 0; m < kTxRows; ++m) {
        for (int x = 0; x < kTxColumns; ++x) {
            uint8_t* px = &image.bytes[static_cast<size_t>(m) * image.rowBytes + 3 * x];
            px[0] = static_cast<uint8_t>(x * 7 + m);
            px[1] = static_cast<uint8_t>(m * 3 + x);
            px[2] = static_cast<uint8_t>(x * m);
        }
    }
    return image;
}

TEST(HeadlessWindowTest, TheGrabSquareSendsThePictureAsEncodeDoes) {
    HeadlessWindow window({});
    const BottomUpImage picture = patternedPicture();
    window.showTransmitPicture(picture);

    BottomUpImage grab;
    ASSERT_TRUE(window.copyClientArea(40, 20, 128, 128, grab));
    ASSERT_EQ(grab.rowBytes, 384);
    TxPicture grabbed;
    convertToTxPicture(grab.bytes.data(), grab.rowBytes, grabbed);
    TxPicture encoded;
    transmitPictureOf(picture, encoded);
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            ASSERT_EQ(grabbed.cells[r][c], encoded.cells[r][c]) << "row " << r << " col " << c;
        }
    }
}

TEST(HeadlessWindowTest, PicturePixelSitsAtFortyPlusXTwentyEightPlusY) {
    HeadlessWindow window({});
    const BottomUpImage picture = patternedPicture();
    window.showTransmitPicture(picture);
    for (auto [x, y] : {std::pair{0, 0}, {92, 0}, {0, 119}, {92, 119}, {45, 61}}) {
        BottomUpImage one;
        ASSERT_TRUE(window.copyClientArea(40 + x, 28 + y, 1, 1, one));
        const uint8_t* expected =
            &picture.bytes[static_cast<size_t>(kTxRows - 1 - y) * picture.rowBytes + 3 * x];
        EXPECT_EQ(std::vector<uint8_t>(one.bytes.begin(), one.bytes.begin() + 3),
                  std::vector<uint8_t>(expected, expected + 3))
            << x << "," << y;
    }
}

TEST(HeadlessWindowTest, PaintedRowsReachTheHookAndTheRxScreen) {
    HeadlessWindow window({});
    std::vector<uint8_t> rows(static_cast<size_t>(kRxRowBytes) * kRxShownRows);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 31 + i / 288);
    std::vector<uint8_t> hooked;
    window.setPictureHook(
        [&](const uint8_t* painted) { hooked.assign(painted, painted + rows.size()); });
    window.paintRxPicture(rows.data());
    EXPECT_EQ(hooked, rows);

    BottomUpImage screen;
    ASSERT_TRUE(window.copyClientArea(391, 30, 96, 120, screen));
    EXPECT_EQ(screen.bytes, rows);
}

TEST(HeadlessWindowTest, ClosingRunsTheCloseHandlerAndQuitEndsTheLoop) {
    int closes = 0;
    HeadlessWindow window([&closes] { ++closes; });
    window.close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.quitRequested());
    window.quit();
    EXPECT_TRUE(window.quitRequested());
}

}  // namespace
