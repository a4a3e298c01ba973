// SPDX-License-Identifier: GPL-3.0-or-later
// The headless window: its square holds the picture to send where the station window shows
// it, the painted RX picture reaches the picture hook, and each status message of the view
// reaches standard error once.
#include "headless/headless_window.h"

#include <gtest/gtest.h>

#include "files/picture_loading.h"
#include "ports/event_queue.h"
#include "rx/rx_picture.h"
#include "station/status_messages.h"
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

TEST(HeadlessWindowTest, ThePictureSentIsThePictureAsEncodeSendsIt) {
    HeadlessWindow window({});
    const BottomUpImage picture = patternedPicture();
    window.showTransmitPicture(picture);

    BottomUpImage sent;
    ASSERT_TRUE(window.composeTxPicture(sent));
    ASSERT_EQ(sent.width, kTxColumns);
    ASSERT_EQ(sent.height, kTxRows);
    for (int stored = 0; stored < kTxRows; ++stored) {
        const auto row = [stored](const BottomUpImage& image) {
            const uint8_t* at = image.bytes.data() + static_cast<size_t>(stored) * image.rowBytes;
            return std::vector<uint8_t>(at, at + kTxColumns * 3);
        };
        ASSERT_EQ(row(sent), row(picture)) << "stored row " << stored;
    }
    TxPicture grabbed;
    convertToTxPicture(sent.bytes.data(), sent.rowBytes, grabbed);
    TxPicture encoded;
    transmitPictureOf(picture, encoded);
    for (int r = 0; r < kTxRows; ++r) {
        for (int c = 0; c < kTxColumns; ++c) {
            ASSERT_EQ(grabbed.cells[r][c], encoded.cells[r][c]) << "row " << r << " col " << c;
        }
    }
}

TEST(HeadlessWindowTest, ASmallerPictureSitsTopLeftWithTheDialogsGreyAround) {
    HeadlessWindow window({});
    BottomUpImage small{2, 3, 8, std::vector<uint8_t>(24, 0)};
    // Its top row (stored last) red, the rest blue.
    for (int stored = 0; stored < 3; ++stored) {
        for (int x = 0; x < 2; ++x) small.bytes[stored * 8 + 3 * x + (stored == 2 ? 2 : 0)] = 200;
    }
    window.showTransmitPicture(small);
    BottomUpImage sent;
    ASSERT_TRUE(window.composeTxPicture(sent));
    // Pixel (x, y) counted from the top is stored row 119 - y.
    const auto pixel = [&](int x, int y) {
        const uint8_t* at =
            &sent.bytes[static_cast<size_t>(kTxRows - 1 - y) * sent.rowBytes + 3 * x];
        return std::vector<uint8_t>(at, at + 3);
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0, 0, 200}));
    EXPECT_EQ(pixel(1, 2), (std::vector<uint8_t>{200, 0, 0}));
    for (auto [x, y] : {std::pair{2, 0}, {0, 3}, {92, 119}}) {
        EXPECT_EQ(pixel(x, y), std::vector<uint8_t>(3, 0xC0)) << x << "," << y;
    }
}

TEST(HeadlessWindowTest, PaintedRowsReachTheHook) {
    HeadlessWindow window({});
    std::vector<uint8_t> rows(static_cast<size_t>(kRxRowBytes) * kRxShownRows);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 31 + i / 288);
    std::vector<uint8_t> hooked;
    window.setPictureHook(
        [&](const uint8_t* painted) { hooked.assign(painted, painted + rows.size()); });
    window.paintRxPicture(RxScreenRows(rows.data(), kRxScreenBytes));
    EXPECT_EQ(hooked, rows);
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

// A view published again prints nothing again; what comes while muted is passed over for good,
// and a progress line is taken off before each line printed.
TEST(HeadlessWindowTest, EachStatusMessageIsPrintedOnceAsItIsPublished) {
    HeadlessWindow window({});
    int progressTakenOff = 0;
    window.setBeforeStatus([&] { ++progressTakenOff; });
    StationView view;
    const auto post = [&view](const char* text) {
        addStatusMessage(view.messages, text, MessageKind::notice, {});
    };
    post("Mode: Transmit");
    post("Sound output lost");
    testing::internal::CaptureStderr();
    window.showView(view);
    window.showView(view);
    window.setStatusMuted(true);
    post("Sound input could not be opened: not used");
    window.showView(view);
    window.setStatusMuted(false);
    window.showView(view);
    post("Sound output lost");
    window.showView(view);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kora: Mode: Transmit\nkora: Sound output lost\nkora: Sound output lost\n");
    EXPECT_EQ(progressTakenOff, 3);
    EXPECT_EQ(window.view(), view);
}
