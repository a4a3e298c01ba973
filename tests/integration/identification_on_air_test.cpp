// SPDX-License-Identifier: GPL-3.0-or-later
// The identification in Morse as it goes on air: what kora transmit and kora transceive play
// through the sound server, recorded from its monitor by the server's own recorder, decodes to
// the callsign after the pictures, and the run ends once it has played; the radio's maximum
// transmit time holds through it.
#include <signal.h>

#include <thread>

#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"
#include "tests/support/morse_listener.h"
#include "tests/support/rig_server.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class IdentificationOnAirTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
    }

    // The left channel of what the server's monitor heard while run played, at rate.
    std::vector<short> heardWhile(const std::vector<std::string>& run, int rate) {
        const std::string recording = folder.file("heard.wav");
        const std::string pidFile = folder.file("parec.pid");
        const std::string start = "parec --latency-msec=50 --rate=" + std::to_string(rate) +
                                  " --channels=2 --format=s16le --file-format=wav " + recording +
                                  " >/dev/null 2>&1 & echo $! > " + pidFile;
        EXPECT_EQ(std::system(start.c_str()), 0);
        std::this_thread::sleep_for(milliseconds(300));
        KoraProcess station(run);
        EXPECT_EQ(station.wait(seconds(40)), 0) << station.standardError();
        output = station.standardOutput();
        // What the server played last reaches the recorder later, by the recorder's latency.
        std::this_thread::sleep_for(milliseconds(500));
        EXPECT_EQ(std::system(("kill -INT $(cat " + pidFile + "); sleep 0.3").c_str()), 0);
        return readFirstChannel(recording);
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    std::string output;
};

short peakOf(const std::vector<short>& samples) {
    short peak = 0;
    for (short s : samples) peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
    return peak;
}

}  // namespace

TEST_F(IdentificationOnAirTest, TheCallsignFollowsTheLastFrameSent) {
    struct Case {
        std::vector<std::string> run;
        int rate;
        std::string callsign;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {{"transmit", picture, "--frames", "2", "--callsign", "DL2XYZ/P", "--cw-id", "--cw-tone",
          "600"},
         8000,
         "DL2XYZ/P",
         "transmitted 2 frames, then DL2XYZ/P in Morse; output buffers lost: 0"},
        {{"transmit", picture, "--rate", "11025", "--callsign", "K1ABC", "--cw-id", "--cw-tone",
          "600", "--cw-wpm", "30"},
         11025,
         "K1ABC",
         "transmitted 1 frame, then K1ABC in Morse; output buffers lost: 0"},
        {{"transceive", picture, "-o", folder.subfolder("received"), "--frames", "2", "--audio",
          "pulse", "--callsign", "9A1A", "--cw-id", "--cw-tone", "600"},
         8000,
         "9A1A",
         " frames, then 9A1A in Morse; output buffers lost: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run[0] + " " + c.callsign);
        std::vector<std::string> run = c.run;
        run.insert(run.end(), {"--audio", "pulse"});
        const std::vector<short> heard = heardWhile(run, c.rate);
        EXPECT_NE(output.find(c.summary), std::string::npos) << output;
        // The pictures' tones lie above 1200 Hz, where a listener at 600 Hz hears nothing.
        const auto decoded = morse_listener::decodeMorse(heard, c.rate, 600, peakOf(heard));
        EXPECT_EQ(decoded.text, c.callsign);
    }
}

TEST_F(IdentificationOnAirTest, TheMaximumTransmitTimeCoversTheIdentification) {
    RigServer rig;
    ASSERT_TRUE(rig.running());
    // Two silent frames, one frame and about five seconds of Morse: longer than four seconds.
    KoraProcess station({"transmit", picture, "--audio", "pulse", "--callsign", "DL2XYZ/P",
                         "--cw-id", "--ptt", "rigctld:" + rig.address(), "--max-transmit", "4"});
    EXPECT_EQ(station.wait(seconds(20)), 3) << station.standardError();
    EXPECT_NE(station.standardError().find("maximum transmit time of 4 s"), std::string::npos)
        << station.standardError();
    EXPECT_EQ(station.standardOutput().find("in Morse"), std::string::npos)
        << station.standardOutput();
    EXPECT_EQ(rig.pttState(), "0");
}
