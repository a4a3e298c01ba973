// SPDX-License-Identifier: GPL-3.0-or-later
// The station window end to end on the manual chain: transmitting and receiving at once over
// the loopback cable, the RX screen shows the picture on the TX screen.
#include <gtest/gtest.h>

#include "headless/headless_window.h"
#include "tests/support/sent_picture.h"
#include "tests/unit/loopback_station_window.h"

namespace {

TEST(MainWindowLoopback, RxScreenShowsTheTxScreenInTxRxMode) {
    LoopbackStationWindow rig;
    NoCapturePreview capture;
    ASSERT_TRUE(rig.open(capture));

    rig.startManualTxRx();
    ASSERT_FALSE(rig.station.lock.enabled);
    ASSERT_EQ(rig.station.state.slant, 864);

    BottomUpImage before;
    ASSERT_TRUE(rig.copyRxScreen(before));
    // Two silent buffers go out first; after them whole pictures arrive.
    rig.passFrames(6);

    BottomUpImage received;
    ASSERT_TRUE(rig.copyRxScreen(received));
    EXPECT_NE(received.bytes, before.bytes);
    const double match =
        picture_match::alignedCorrelation(picture_match::greyOf(received), rig.station.txPicture);
    // The sharp edges of the test picture come back softened by the receive filter; 0.89 is
    // typical, a picture of noise or of another frame stays far below.
    EXPECT_GE(match, 0.85);

    // What was sent is the TX screen as shown: its picture has grey steps, a ring and text.
    int darkest = 255, lightest = 0;
    for (const auto& row : rig.station.txPicture.cells) {
        for (int16_t cell : row) {
            darkest = std::min<int>(darkest, cell);
            lightest = std::max<int>(lightest, cell);
        }
    }
    EXPECT_LT(darkest, 20);
    EXPECT_GT(lightest, 235);
    rig.window.close();
}

}  // namespace
