// SPDX-License-Identifier: GPL-3.0-or-later
// The station's stream states on the real sound server, driven through its own dispatcher:
// start-up, Transmit, Receive, TX+RX, a rate change and shutdown, each checked in the
// station's streams, in the notifications that arrive, and in the server's own stream list.
#include <fstream>
#include <map>
#include <thread>

#include "adapters/pulse/pulse_backend.h"
#include "adapters/qt/control_ids.h"
#include "headless/headless_window.h"
#include "ports/event_queue.h"
#include "station/station.h"
#include "station/station_commands.h"
#include "station/station_events.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/event_kinds.h"
#include "tests/support/kora_process.h"
#include "tests/support/temp_folder.h"

namespace {

using std::chrono::milliseconds;

// The server's streams of the station, with the sample formats of the newest ones.
struct ServerStreams {
    // Each count is the number of entries with the station's stream name; without such a stream
    // the count is 0 and its format stays empty.
    int recording = 0;
    int playing = 0;
    std::string recordingFormat;
    std::string playingFormat;
};

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The sample format of the last stream in a pactl listing with the given media name;
// pactl labels it "Sample Spec...: s16le 2ch 8000Hz".
std::string lastFormat(const std::string& listing, const std::string& mediaName) {
    const size_t at = listing.rfind("media.name = \"" + mediaName + "\"");
    if (at == std::string::npos) return {};
    // The label stands above the properties in an entry, so the nearest one before the name
    // belongs to the same stream.
    const size_t label = listing.rfind("Sample Spec", at);
    // A missing label carries its npos over into value, so the one check below covers both a
    // missing label and a missing ": ".
    size_t value = label == std::string::npos ? label : listing.find(": ", label);
    if (value == std::string::npos) return {};
    value += 2;
    // Stops at the line's end. Without a newline the length comes out larger than what is left,
    // and substr cuts it to the end of the text.
    return listing.substr(value, listing.find('\n', value) - value);
}

// A recording stream is a source-output at the server and a playing one a sink-input. The two
// listings are taken one after the other, not at one instant.
ServerStreams serverStreams() {
    ServerStreams streams;
    const std::string outputs = shellOutput("pactl list source-outputs 2>/dev/null");
    const std::string inputs = shellOutput("pactl list sink-inputs 2>/dev/null");
    streams.recording = countOf(outputs, "media.name = \"kora receive\"");
    streams.playing = countOf(inputs, "media.name = \"kora transmit\"");
    streams.recordingFormat = lastFormat(outputs, "kora receive");
    streams.playingFormat = lastFormat(inputs, "kora transmit");
    return streams;
}

class StreamStatesTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        station.ports = StationPorts{&window, &sound, &capture, &events};
        applyStartValues(station.state);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, when no window port was set. Once a
        // test has stopped the station itself, quitRequested() keeps it from being stopped twice.
        if (!window.quitRequested() && station.ports.window) {
            stopStation(station);
        }
    }

    // Dispatches everything that arrives for a while; returns the notifications by kind.
    std::map<size_t, int> run(milliseconds duration) {
        // Keyed by the index of the event's kind. A kind that did not arrive reads as 0, since
        // looking it up inserts a zero.
        std::map<size_t, int> seen;
        auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            if (auto event = events.take(milliseconds(20))) {
                ++seen[event->index()];
                handleStationEvent(station, *event);
            }
        }
        return seen;
    }
    void command(const StationCommand& given) { runStationCommand(station, given); }

    EventQueue events;
    HeadlessWindow window{[this] { stopStation(station); }};
    NoCapturePreview capture;
    PulseBackend sound{PulseSettings{}};
    // The station holds pointers to the four members above it, so it is declared last and
    // destroyed first.
    Station station;
};

TEST_F(StreamStatesTest, EachCommandLeavesTheStreamsInTheirStates) {
    startStation(station);
    // Two frames of 5760 samples take 1.44 s at 8000 Hz, which fits into the 1.7 s.
    auto seen = run(milliseconds(1700));
    // Start-up: recording, output open and idle.
    EXPECT_TRUE(station.audio.inputStream && station.audio.outputStream);
    EXPECT_EQ(seen[kOpenedKind], 2);  // each stream announces itself
    EXPECT_GE(seen[kRecordedKind], 2);
    EXPECT_EQ(seen[kPlayedKind], 0);
    ServerStreams server = serverStreams();
    EXPECT_EQ(server.recording, 1);
    EXPECT_EQ(server.playing, 1);
    EXPECT_EQ(server.recordingFormat, "u8 1ch 8000Hz");
    EXPECT_EQ(server.playingFormat, "s16le 2ch 8000Hz");

    command(Transmit{});
    seen = run(milliseconds(1700));
    EXPECT_FALSE(station.audio.inputStream);
    EXPECT_TRUE(station.audio.outputStream);
    EXPECT_GE(seen[kPlayedKind], 2);
    server = serverStreams();
    EXPECT_EQ(server.recording, 0);
    EXPECT_EQ(server.playing, 1);

    command(Receive{});
    run(milliseconds(300));  // what the closed streams reported before they closed
    // Counted afresh, since a late report from the closed output would break the zero expected for
    // played buffers.
    seen = run(milliseconds(1700));
    EXPECT_TRUE(station.audio.inputStream);
    EXPECT_FALSE(station.audio.outputStream);
    EXPECT_GE(seen[kRecordedKind], 2);
    EXPECT_EQ(seen[kPlayedKind], 0);
    server = serverStreams();
    EXPECT_EQ(server.recording, 1);
    EXPECT_EQ(server.playing, 0);

    command(TransmitAndReceive{});
    seen = run(milliseconds(1700));
    EXPECT_TRUE(station.audio.inputStream && station.audio.outputStream);
    EXPECT_GE(seen[kRecordedKind], 2);
    EXPECT_GE(seen[kPlayedKind], 2);
    server = serverStreams();
    EXPECT_EQ(server.recording, 1);
    EXPECT_EQ(server.playing, 1);

    command(ChangeRate{kHighRate});
    // The counts of this first stretch are dropped so that buffers played before the change do not
    // spoil the zero below; two frames at 11025 Hz then need 1.04 s of the 1.3 s.
    run(milliseconds(300));
    seen = run(milliseconds(1300));
    EXPECT_EQ(station.state.inputRate, 11025);
    EXPECT_TRUE(station.audio.inputStream && station.audio.outputStream);
    EXPECT_GE(seen[kRecordedKind], 2);
    // Both streams are open but nothing plays: after the rate change the output is idle, as at
    // start-up, and no longer transmitting.
    EXPECT_EQ(seen[kPlayedKind], 0);
    server = serverStreams();
    EXPECT_EQ(server.recording, 1);
    EXPECT_EQ(server.playing, 1);
    EXPECT_EQ(server.recordingFormat, "u8 1ch 11025Hz");
    EXPECT_EQ(server.playingFormat, "s16le 2ch 11025Hz");
    EXPECT_EQ(station.audio.inputStream->starvedBuffers(), 0u);

    stopStation(station);
    EXPECT_TRUE(window.quitRequested());
    EXPECT_FALSE(station.audio.inputStream || station.audio.outputStream);
    // The server drops closed streams in its own time, so its list is read after a pause.
    std::this_thread::sleep_for(milliseconds(200));
    server = serverStreams();
    EXPECT_EQ(server.recording, 0);
    EXPECT_EQ(server.playing, 0);
}

TEST_F(StreamStatesTest, AMissingDeviceIsReportedAndTheCommandsExitWithStatusThree) {
    TempFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"receive", "-o", folder.path(), "--audio", "pulse", "--input-device",
         "kora_no_such_source"},
        {"transmit", "/dev/null", "--audio", "pulse", "--output-device", "kora_no_such_sink"},
        {"transceive", "/dev/null", "-o", folder.path(), "--audio", "pulse", "--output-device",
         "kora_no_such_sink"},
    };
    for (std::vector<std::string> args : cases) {
        // In the other two commands args[1] is the placeholder for the picture's path; for receive
        // it is the -o option and has to stay.
        if (args[0] != "receive") {
            args[1] = folder.file("picture.ppm");
            // A 2 by 2 picture of three bytes a pixel takes 12 bytes, here twelve characters '0'
            // of value 48. The temporary stream closes at the end of the statement, so the file is
            // complete before the command starts.
            std::ofstream(args[1], std::ios::binary) << "P6 2 2 255\n000000000000";
        }
        KoraProcess child(args);
        EXPECT_EQ(child.wait(std::chrono::seconds(5)), 3) << args[0];
        // The text breaks off before "source" or "sink", so it fits all three cases.
        EXPECT_NE(child.standardError().find("named \"kora_no_such_"), std::string::npos)
            << child.standardError();
        // The last word says what happened and where the devices there are are listed.
        const std::string said = "kora " + args[0] + ": no such " +
                                 (args[0] == "receive" ? "input device \"kora_no_such_source\" "
                                                         "(kora devices lists the sources)"
                                                       : "output device \"kora_no_such_sink\" "
                                                         "(kora devices lists the sinks)");
        EXPECT_NE(child.standardError().find(said), std::string::npos) << child.standardError();
    }
}

TEST_F(StreamStatesTest, DevicesListsTheCableWithItsMonitorAsDefaultSource) {
    KoraProcess child({"devices"});
    ASSERT_EQ(child.wait(std::chrono::seconds(5)), 0) << child.standardError();
    const std::string listed = child.standardOutput();
    EXPECT_NE(listed.find("* kora_cable.monitor"), std::string::npos) << listed;
    // The space after the name keeps kora_cable.monitor from matching here.
    EXPECT_NE(listed.find("* kora_cable "), std::string::npos) << listed;
    // Two spaces in place of the star: the drain is listed but is not a default.
    EXPECT_NE(listed.find("  kora_drain "), std::string::npos) << listed;
}

}  // namespace
