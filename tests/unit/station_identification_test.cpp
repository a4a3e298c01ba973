// SPDX-License-Identifier: GPL-3.0-or-later
// The station keys its callsign in Morse when it leaves transmit: the last frames play out,
// then the identification, decoded by the tests' own tone decoder, and only then does the
// output close and the station receive. Near a radio's maximum transmit time it identifies
// and returns to receive by itself. The view shows the station on air, its output level and
// the seconds left.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/morse_listener.h"
#include "tests/unit/station_fakes.h"

namespace {

using station_fakes::RecordingStream;
using station_fakes::StationRig;

Identification morseIdentity() {
    Identification identification;
    identification.callsign = "K1ABC";
    identification.morse = true;
    identification.morseWordsPerMinute = 25;
    identification.morseToneHertz = 700;
    return identification;
}

// The left samples of the output buffers played.
std::vector<short> leftSamples(const std::vector<std::vector<uint8_t>>& buffers, size_t from) {
    std::vector<short> left;
    for (size_t b = from; b < buffers.size(); ++b) {
        for (size_t at = 0; at + 4 <= buffers[b].size(); at += 4) {
            int16_t sample;
            std::memcpy(&sample, buffers[b].data() + at, sizeof sample);
            left.push_back(sample);
        }
    }
    return left;
}

// Plays output buffers until the station has closed its output, at most limit of them; the
// buffers played, in order.
std::vector<std::vector<uint8_t>> playUntilClosed(StationRig& rig, int limit) {
    std::vector<std::vector<uint8_t>> played;
    for (int n = 0; n < limit && rig.output() && !rig.output()->queued.empty(); ++n) {
        RecordingStream* stream = rig.output();
        stream->finishOldest();
        played.push_back(stream->finished.back());
        rig.pump();
    }
    return played;
}

TEST(StationIdentification, LeavingTransmitKeysTheCallsignAfterTheLastFrames) {
    StationRig rig;
    rig.start();
    rig.command(SetIdentification{morseIdentity()});
    rig.command(Transmit{});
    for (int n = 0; n < 4; ++n) rig.finishOutput();
    EXPECT_TRUE(rig.window.view.onAir);
    EXPECT_NEAR(rig.window.view.outputLevelDb, 20 * std::log10(8000 / 32767.0), 0.1);
    EXPECT_EQ(rig.window.view.transmitSecondsLeft, -1) << "no radio keyed";

    rig.command(Receive{});
    EXPECT_EQ(rig.station.mode, StationMode::transmit);
    EXPECT_TRUE(rig.window.view.identifying);
    ASSERT_FALSE(rig.window.statuses.empty());
    EXPECT_EQ(rig.window.statuses.back(), "Identifying: K1ABC in Morse, then receiving");
    // A second click while it identifies changes nothing.
    rig.command(Receive{});
    const std::vector<std::vector<uint8_t>> played = playUntilClosed(rig, 40);
    EXPECT_EQ(rig.station.mode, StationMode::receive);
    EXPECT_EQ(rig.outputState(), "closed");
    EXPECT_FALSE(rig.window.view.onAir);
    EXPECT_FALSE(rig.window.view.identifying);
    EXPECT_EQ(rig.inputState(), "recording");
    ASSERT_GT(played.size(), 3u);
    // The two buffers queued when Receive was clicked are frames; after them, the callsign.
    const morse_listener::Heard heard =
        morse_listener::decodeMorse(leftSamples(played, 2), kLowRate, 700);
    EXPECT_EQ(heard.text, "K1ABC");
}

TEST(StationIdentification, ClosingTheWindowWhileTransmittingIdentifiesFirst) {
    StationRig rig;
    rig.start();
    rig.command(SetIdentification{morseIdentity()});
    rig.command(TransmitAndReceive{});
    rig.finishOutput();
    rig.command(Exit{});
    EXPECT_EQ(rig.window.closes, 0);
    EXPECT_EQ(rig.window.statuses.back(), "Identifying: K1ABC in Morse, then closing");
    const std::vector<std::vector<uint8_t>> played = playUntilClosed(rig, 40);
    EXPECT_EQ(rig.window.closes, 1);
    EXPECT_EQ(morse_listener::decodeMorse(leftSamples(played, 2), kLowRate, 700).text, "K1ABC");
}

TEST(StationIdentification, WithoutMorseOrWhenTransmittingOnNothingIsKeyed) {
    StationRig rig;
    rig.start();
    Identification plain = morseIdentity();
    plain.morse = false;
    rig.command(SetIdentification{plain});
    rig.command(Transmit{});
    rig.finishOutput();
    rig.command(Receive{});
    EXPECT_EQ(rig.station.mode, StationMode::receive);
    EXPECT_EQ(rig.outputState(), "closed");

    rig.command(SetIdentification{morseIdentity()});
    rig.command(Transmit{});
    rig.finishOutput();
    rig.command(Receive{});
    EXPECT_TRUE(rig.window.view.identifying);
    // Transmitting again drops the identification: frames go on.
    rig.command(Transmit{});
    EXPECT_FALSE(rig.window.view.identifying);
    for (int n = 0; n < 12; ++n) rig.finishOutput();
    EXPECT_EQ(rig.station.mode, StationMode::transmit);
    EXPECT_EQ(rig.outputState(), "playing");
}

class HeldPushToTalk : public PushToTalk {
  public:
    bool key(std::string&) override { return true; }
    bool release(std::string&) override { return true; }
    bool confirmKeyed(std::string&) override { return true; }
    std::string name() const override { return "held"; }
};

TEST(StationIdentification, NearTheMaximumTransmitTimeTheStationIdentifiesAndReceives) {
    StationRig rig;
    KeyingTimes times;
    times.lead = std::chrono::milliseconds(0);
    // The callsign at 25 words a minute and the buffers around it need about 6.5 s.
    times.maxTransmit = std::chrono::seconds(6);
    RadioKeying radio([](std::string&) { return std::make_unique<HeldPushToTalk>(); }, times);
    rig.station.radio = &radio;
    rig.start();
    rig.command(SetIdentification{morseIdentity()});
    rig.command(Transmit{});
    std::string error;
    ASSERT_TRUE(radio.key(error)) << error;
    rig.finishOutput();
    EXPECT_EQ(rig.window.view.transmitSecondsLeft, 6);
    EXPECT_TRUE(rig.window.view.identifying);
    EXPECT_EQ(rig.window.statuses.back(),
              "The maximum transmit time is near: identifying in Morse, then receiving");
    const std::vector<std::vector<uint8_t>> played = playUntilClosed(rig, 40);
    EXPECT_EQ(rig.station.mode, StationMode::receive);
    EXPECT_EQ(morse_listener::decodeMorse(leftSamples(played, 2), kLowRate, 700).text, "K1ABC");
    radio.release();
}

}  // namespace
