// SPDX-License-Identifier: GPL-3.0-or-later
// The TX picture: the picture source's picture turned into TxPicture, no picture
// keeping the last one, and the refill built on it; the preview operations.
#include "station/tx_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "station/output_refill.h"
#include "station_fakes.h"
#include "tx/grey_conversion.h"
#include "tx/synthesis.h"

using station_fakes::screenPixel;
using station_fakes::StationRig;

// Runs the station's picture and preview functions on a StationRig, whose fake ports count
// requests, can withhold a picture and log the calls they get. The tests then read the outcome
// from the station's picture, the output buffer or the log. A rig is built for each test, so
// counts and log start afresh. Refilling is checked against a direct synthesis of the same
// picture.
TEST(TakeTxPicture, TakesThePictureOfTheSource) {
    StationRig rig;
    takeTxPicture(rig.station);
    EXPECT_EQ(rig.txSource.requests, 1);
    const TxPicture& picture = rig.station.txPicture;
    // Cell (r, c) is the screen pixel at (40 + c, 28 + r).
    for (auto [row, column] : {std::pair{0, 0}, {0, 92}, {119, 0}, {119, 92}, {57, 33}}) {
        const auto pixel = screenPixel(40 + column, 28 + row);
        EXPECT_EQ(picture.cells[row][column], greyOf(pixel.red, pixel.green, pixel.blue))
            << row << "," << column;
    }
}

// Two distinct marks in opposite corners must survive both a source that gives nothing and a
// station with no source at all.
TEST(TakeTxPicture, KeepsThePreviousPictureWithoutANewOne) {
    StationRig rig;
    rig.station.txPicture.cells[0][0] = 201;
    rig.station.txPicture.cells[119][92] = 17;
    rig.txSource.gives = false;
    takeTxPicture(rig.station);
    rig.station.ports.txSource = nullptr;
    takeTxPicture(rig.station);
    EXPECT_EQ(rig.station.txPicture.cells[0][0], 201);
    EXPECT_EQ(rig.station.txPicture.cells[119][92], 17);
}

TEST(RefillOutputBuffer, SynthesisesAFreshPictureIntoTheLeftSamples) {
    StationRig rig;
    rig.station.state.outputRate = kHighRate;
    // Each frame takes four bytes: the left 16-bit sample at 0 and 1, the right at 2 and 3.
    // Marking the right one shows whether the refill writes over it.
    std::vector<uint8_t> target(kOutputBufferBytes, 0);
    for (size_t frame = 0; frame < kFrameSamples; ++frame)
        target[4 * frame + 2] = 0x5A;  // right samples
    refillOutputBuffer(rig.station, target);

    std::array<int16_t, 2 * kFrameSamples> expected{};
    // Synthesised after the refill, because only then does txPicture hold the picture the refill
    // has just taken.
    synthesiseFrame(rig.station.txPicture, kHighRate, expected.data());
    for (size_t frame = 0; frame < kFrameSamples; ++frame) {
        int16_t left;
        // Copying the bytes avoids reading them through an int16_t pointer, which the language
        // does not allow for a byte buffer.
        std::memcpy(&left, &target[4 * frame], 2);
        ASSERT_EQ(left, expected[2 * frame]) << frame;
        ASSERT_EQ(target[4 * frame + 2], 0x5A);
        ASSERT_EQ(target[4 * frame + 3], 0);
    }
    EXPECT_EQ(rig.txSource.requests, 1);
}

TEST(CapturePreview, OperationsReachThePortAndToleratePortLessStations) {
    StationRig rig;
    openCapturePreview(rig.station);
    showVideoSourceDialog(rig.station);
    showVideoFormatDialog(rig.station);
    disconnectCapture(rig.station);
    EXPECT_THAT(rig.log, testing::ElementsAre("capture.open", "capture.sourceDialog",
                                              "capture.formatDialog", "capture.disconnect"));
    // With the port gone the calls must do nothing, so the log stays at four entries.
    rig.station.ports.capture = nullptr;
    openCapturePreview(rig.station);
    disconnectCapture(rig.station);
    EXPECT_EQ(rig.log.size(), 4u);
}
