// SPDX-License-Identifier: GPL-3.0-or-later
// kora transmit keying the radio, run as a separate process over the loopback cable: the
// serial line's modem-line sequence seen through a preloaded stand-in for the port's lines, a
// CM108 interface through a file that keeps every report, and the ways a transmission ends
// early: Ctrl-C, the device pulled out, the maximum transmit time and a radio that cannot be
// opened, and a station killed while the radio is keyed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "adapters/ptt/cm108_ptt.h"
#include "tests/support/kora_process.h"
#include "tests/support/rig_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

using testing::ElementsAreArray;
using testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// The reports written to the stand-in device, read through a descriptor of the test's own so
// they can still be read once the file has been removed.
std::vector<Cm108Report> reportsOn(int fd) {
    std::vector<Cm108Report> reports;
    Cm108Report report{};
    for (off_t at = 0; pread(fd, report.data(), report.size(), at) == 5; at += 5) {
        reports.push_back(report);
    }
    return reports;
}

const Cm108Report kGpio3Keyed = cm108Report(3, true);
const Cm108Report kGpio3Released = cm108Report(3, false);

class RadioCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeTestPicture(picture);
        std::ofstream(hidraw).close();
        hidrawReader = ::open(hidraw.c_str(), O_RDONLY);
        ASSERT_GE(hidrawReader, 0);
    }
    void TearDown() override { ::close(hidrawReader); }

    std::vector<std::string> transmitArgs(const std::string& ptt,
                                          std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"transmit", picture,      "--audio", "loopback",   "--ptt",
                                         ptt,        "--ptt-lead", "0",       "--ptt-tail", "0"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Waits until the stand-in interface has been keyed; false when it is not within 10 s.
    bool waitUntilKeyed() const {
        const auto deadline = Clock::now() + 10s;
        while (Clock::now() < deadline) {
            const auto reports = reportsOn(hidrawReader);
            if (!reports.empty() && reports.back() == kGpio3Keyed) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    TempFolder folder;
    const std::string picture = folder.file("picture.ppm");
    const std::string hidraw = folder.file("hidraw");
    int hidrawReader = -1;
};

// The process running the radio's guard for that --ptt text; 0 when none does.
pid_t guardOf(const std::string& ptt) {
    const std::string wanted = std::string("kora") + '\0' + "--radio-guard" + '\0' + ptt + '\0';
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        const std::string words{std::istreambuf_iterator<char>(cmdline), {}};
        if (words == wanted) return std::stoi(name);
    }
    return 0;
}

// A pseudo-terminal with its modem lines played by the preloaded recorder.
struct RecordedSerialPort {
    RecordedSerialPort() {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) {
            device = ptsname(terminal);
        }
    }
    ~RecordedSerialPort() { ::close(terminal); }
    EnvironmentChanges environment() const {
        // The sanitizers' runtime need not come first when the recorder is preloaded.
        return {{"LD_PRELOAD", KORA_MODEM_LINE_RECORDER},
                {"KORA_MODEM_LOG", log},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
    }

    TempFolder folder;
    const std::string log = folder.file("modem.log");
    int terminal = -1;
    std::string device;
};

}  // namespace

TEST_F(RadioCommandsTest, ASerialLineIsReleasedAtOpenKeyedForTheFrameAndReleased) {
    struct Case {
        const char* method;
        bool inverted;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        {"rts", false, {"BIC RTS", "BIS RTS", "BIC RTS"}},
        {"dtr", false, {"BIC DTR", "BIS DTR", "BIC DTR"}},
        {"rts", true, {"BIS RTS", "BIC RTS", "BIS RTS"}},
        {"dtr", true, {"BIS DTR", "BIC DTR", "BIS DTR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.inverted ? " inverted" : ""));
        RecordedSerialPort port;
        ASSERT_FALSE(port.device.empty());
        std::vector<std::string> more = {"--frames", "1"};
        if (c.inverted) more.push_back("--ptt-invert");
        const CommandResult result = runKora(
            transmitArgs(std::string(c.method) + ":" + port.device, more), port.environment());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_THAT(linesOf(port.log), ElementsAreArray(c.sequence));
    }
}

TEST_F(RadioCommandsTest, ASerialPortWithoutModemLinesStopsTheRunBeforeAnySound) {
    RecordedSerialPort port;
    ASSERT_FALSE(port.device.empty());
    const auto started = Clock::now();
    const CommandResult result = runKora(transmitArgs("rts:" + port.device, {"--frames", "1"}));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "kora transmit: the radio cannot be keyed: " + port.device +
                              " has no modem control lines (RTS, DTR): it is not a serial port\n");
    EXPECT_EQ(result.out, "");
    EXPECT_LT(Clock::now() - started, 2s);
}

TEST_F(RadioCommandsTest, ASerialAdapterPulledOutMidTransmissionStopsIt) {
    RecordedSerialPort port;
    ASSERT_FALSE(port.device.empty());
    KoraProcess child(transmitArgs("rts:" + port.device, {"--loop"}), port.environment());
    const auto deadline = Clock::now() + 10s;
    while (linesOf(port.log).size() < 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(linesOf(port.log).size(), 2u) << "never keyed";
    std::ofstream(port.log + ".unplugged").close();
    EXPECT_EQ(child.wait(5s), 3);
    const std::string failure = "Transmission stopped: the radio failed (RTS on " + port.device +
                                ": the modem lines cannot be read: Input/output error)";
    const std::string said = child.standardError();
    EXPECT_THAT(said, HasSubstr(failure));
    // Said once, in the run's last words, with what became of the radio.
    EXPECT_EQ(said.find(failure), said.rfind(failure)) << said;
    EXPECT_THAT(said, HasSubstr(failure + "; the radio could not be released"));
}

TEST_F(RadioCommandsTest, CtrlCTerminationAndAClosedTerminalReleaseTheRadio) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::ofstream(hidraw, std::ios::trunc).close();
        KoraProcess child(transmitArgs("cm108:" + hidraw, {"--loop"}));
        ASSERT_TRUE(waitUntilKeyed()) << child.standardError();
        child.signal(signal);
        EXPECT_EQ(child.wait(5s), 0) << child.standardError();
        const auto reports = reportsOn(hidrawReader);
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(reports.front(), kGpio3Released);
        EXPECT_EQ(reports.back(), kGpio3Released);
    }
}

// Killed, the station cannot release the radio itself: the rig server and the interface keep
// the last state they were given, and an inverted serial line stays low once the port closes.
TEST_F(RadioCommandsTest, AStationKilledWhileKeyedHasItsRadioReleasedAtOnce) {
    RigServer rig;
    ASSERT_TRUE(rig.running()) << "rigctld did not start";
    RecordedSerialPort port;
    ASSERT_FALSE(port.device.empty());
    const auto lastReport = [&] {
        const auto reports = reportsOn(hidrawReader);
        return reports.empty() ? Cm108Report{} : reports.back();
    };
    const auto lastModemChange = [&] {
        const auto lines = linesOf(port.log);
        return lines.empty() ? std::string() : lines.back();
    };
    struct Case {
        std::string ptt;
        std::vector<std::string> more;
        EnvironmentChanges environment;
        std::function<bool()> keyed;
        std::function<bool()> released;
    };
    const Case cases[] = {
        {"rigctld:" + rig.address(),
         {},
         {},
         [&] { return rig.pttState() == "1"; },
         [&] { return rig.pttState() == "0"; }},
        {"cm108:" + hidraw,
         {},
         {},
         [&] { return lastReport() == kGpio3Keyed; },
         [&] { return lastReport() == kGpio3Released; }},
        {"rts:" + port.device,
         {"--ptt-invert"},
         port.environment(),
         [&] { return lastModemChange() == "BIC RTS"; },
         [&] { return lastModemChange() == "BIS RTS"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ptt);
        std::vector<std::string> more = c.more;
        more.push_back("--loop");
        KoraProcess child(transmitArgs(c.ptt, more), c.environment);
        auto deadline = Clock::now() + 10s;
        while (!c.keyed() && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(c.keyed()) << child.standardError();
        child.signal(SIGKILL);
        ASSERT_EQ(child.wait(5s), 128 + SIGKILL);
        const auto killed = Clock::now();
        deadline = killed + 5s;
        while (!c.released() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(c.released());
        EXPECT_LT(Clock::now() - killed, 1s);
        // The guard says so once it has released the radio.
        const std::string said = "kora: the station stopped with the radio keyed; ";
        while (child.standardError().find(said) == std::string::npos && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_THAT(child.standardError(), HasSubstr(said));
    }
}

// Without its guard the radio would stay keyed if the station died next: the transmission
// stops and the station releases the radio itself.
TEST_F(RadioCommandsTest, AGuardThatHasGoneStopsTheTransmission) {
    const std::string ptt = "cm108:" + hidraw + ":3";
    KoraProcess child(transmitArgs(ptt, {"--loop"}));
    ASSERT_TRUE(waitUntilKeyed()) << child.standardError();
    const pid_t guard = guardOf(ptt);
    ASSERT_GT(guard, 0);
    kill(guard, SIGKILL);
    EXPECT_EQ(child.wait(5s), 3);
    EXPECT_THAT(child.standardError(),
                HasSubstr("Transmission stopped: the radio failed (the guard of GPIO 3 on " +
                          hidraw + " has stopped)"));
    EXPECT_EQ(reportsOn(hidrawReader).back(), kGpio3Released);
}

// With the normal polarity a closed port drops its lines, which unkeys the radio however the
// station ended; inverted, a dropped line would key it.
TEST_F(RadioCommandsTest, ASerialLineHangsUpOnCloseOnlyWithItsNormalPolarity) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        RecordedSerialPort port;
        ASSERT_FALSE(port.device.empty());
        termios settings{};
        ASSERT_EQ(tcgetattr(port.terminal, &settings), 0);
        settings.c_cflag = inverted ? settings.c_cflag | HUPCL : settings.c_cflag & ~HUPCL;
        ASSERT_EQ(tcsetattr(port.terminal, TCSANOW, &settings), 0);
        std::vector<std::string> more = {"--frames", "1"};
        if (inverted) more.push_back("--ptt-invert");
        const CommandResult result =
            runKora(transmitArgs("rts:" + port.device, more), port.environment());
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(tcgetattr(port.terminal, &settings), 0);
        EXPECT_EQ((settings.c_cflag & HUPCL) != 0, !inverted);
    }
}

TEST_F(RadioCommandsTest, AnInterfaceUnpluggedMidTransmissionStopsItWithStatusThree) {
    KoraProcess child(transmitArgs("cm108:" + hidraw, {"--loop"}));
    ASSERT_TRUE(waitUntilKeyed()) << child.standardError();
    unlink(hidraw.c_str());
    const auto unplugged = Clock::now();
    EXPECT_EQ(child.wait(5s), 3);
    // Noticed at the next buffer, one frame (0.72 s) at most after the device went.
    EXPECT_LT(Clock::now() - unplugged, 2s);
    EXPECT_THAT(child.standardError(),
                HasSubstr("kora transmit: Transmission stopped: the radio failed (GPIO 3 on " +
                          hidraw + ": the device has gone)"));
}

TEST_F(RadioCommandsTest, TheMaximumTransmitTimeReleasesTheRadioAndSaysSo) {
    const auto started = Clock::now();
    KoraProcess child(transmitArgs("cm108:" + hidraw, {"--loop", "--max-transmit", "2"}));
    EXPECT_EQ(child.wait(10s), 3);
    const auto ran = Clock::now() - started;
    EXPECT_GE(ran, 2s);
    EXPECT_LT(ran, 5s);
    EXPECT_THAT(child.standardError(),
                HasSubstr("kora transmit: Transmission stopped: the maximum transmit time of 2 s "
                          "was reached; the radio is released"));
    EXPECT_EQ(reportsOn(hidrawReader).back(), kGpio3Released);
}

TEST_F(RadioCommandsTest, RadioOptionMistakesAreUsageErrors) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--ptt", "cat:1:/dev/null", "--ptt-invert"},
         "--ptt-invert needs --ptt rts:, dtr: or cm108:"},
        {{"--ptt-lead", "9000"}, "--ptt-lead must be within 0..5000"},
        {{"--max-transmit", "0"}, "--max-transmit must be within 1..86400"},
        {{"--ptt", "vox"}, "--ptt vox: must be none,"},
    };
    for (const auto& [options, message] : cases) {
        std::vector<std::string> args = {"transmit", picture, "--audio", "loopback"};
        args.insert(args.end(), options.begin(), options.end());
        const CommandResult result = runKora(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    const CommandResult transceive =
        runKora({"transceive", picture, "-o", folder.path(), "--ptt", "rts"});
    EXPECT_EQ(transceive.status, 2);
    EXPECT_THAT(transceive.err, HasSubstr("give rts:DEVICE"));
}
