// SPDX-License-Identifier: GPL-3.0-or-later
// Unattended runs that keep going: a transmitter and a receiver with --keep-going on a
// private server that is killed and started again, or whose cable (a null sink) is unplugged
// and plugged in again. Each says what went and that it is back, and the pictures resume with
// none lost half-written: every picture is whole and the numbers run on without a gap.
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "tests/integration/private_sound_server.h"
#include "tests/integration/sound_server_fixture.h"
#include "tests/support/kora_process.h"
#include "tests/support/picture_match.h"
#include "tests/support/sent_picture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_picture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr uintmax_t kPictureBytes = 34614;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
}

// Whether the process says text on its standard error within timeout.
bool saysWithin(const KoraProcess& process, const std::string& text,
                std::chrono::milliseconds timeout) {
    return waitUntil([&] { return process.standardError().find(text) != std::string::npos; },
                     timeout);
}

class KeepGoingTest : public SoundServerTest {
  protected:
    void SetUp() override {
        SoundServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeTestPicture(picture);
        ASSERT_TRUE(server.start());
    }

    int written() const { return countFiles(frames, ".bmp"); }

    // Every picture is whole, they are numbered 1..count with no gap, and the last few show
    // the picture sent.
    void expectWholeSeries(int count) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(frames)) {
            names.insert(entry.path().filename().string());
            EXPECT_EQ(std::filesystem::file_size(entry.path()), kPictureBytes) << entry.path();
        }
        EXPECT_EQ(static_cast<int>(names.size()), count);
        for (int n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05d.bmp", n);
            EXPECT_TRUE(names.count(name)) << name << " is missing";
        }
        TxPicture sent;
        std::string error;
        ASSERT_TRUE(picture_match::loadSentPicture(picture, sent, error)) << error;
        char last[32];
        std::snprintf(last, sizeof last, "/frame-%05d.bmp", count - 1);
        EXPECT_GE(picture_match::alignedCorrelation(frames + last, sent), 0.85);
    }

    // Pictures go on being written after the return; then Ctrl-C ends both cleanly.
    void resumeAndStop(KoraProcess& receiver, KoraProcess& transmitter, int beforeReturn) const {
        EXPECT_TRUE(waitUntil([&] { return written() >= beforeReturn + 4; }, seconds(20)))
            << receiver.standardError();
        receiver.signal(SIGINT);
        transmitter.signal(SIGINT);
        EXPECT_EQ(receiver.wait(seconds(10)), 0) << receiver.standardError();
        EXPECT_EQ(transmitter.wait(seconds(10)), 0) << transmitter.standardError();
    }

    // The receive and transmit commands that keep going, on this server.
    std::vector<std::string> receiveArgs(const std::string& device = {}) const {
        std::vector<std::string> args = {"receive", "-o",  frames,    "--keep-going",
                                         "--lock",  "off", "--slant", "864"};
        if (!device.empty()) args.insert(args.end(), {"--input-device", device});
        return args;
    }
    std::vector<std::string> transmitArgs(const std::string& device = {}) const {
        std::vector<std::string> args = {"transmit", picture, "--loop", "--keep-going"};
        if (!device.empty()) args.insert(args.end(), {"--output-device", device});
        return args;
    }

    TempFolder folder;
    PrivateSoundServer server{folder.file("server")};
    const std::string frames = folder.subfolder("frames");
    const std::string picture = folder.file("picture.ppm");
};

TEST_F(KeepGoingTest, PicturesResumeWhenTheServerIsBack) {
    KoraProcess receiver(receiveArgs(), server.clientEnvironment());
    KoraProcess transmitter(transmitArgs(), server.clientEnvironment());
    ASSERT_TRUE(waitUntil([&] { return written() >= 3; }, seconds(20))) << receiver.standardError();

    server.signal(SIGKILL);
    EXPECT_TRUE(saysWithin(receiver, "went away", seconds(5))) << receiver.standardError();
    std::this_thread::sleep_for(milliseconds(1500));
    const int beforeReturn = written();

    // The server is back once it answers; the station is back when it says so.
    auto started = std::async(std::launch::async, [this] { return server.start(); });
    ASSERT_TRUE(waitUntil(
        [&] {
            return !server.pactl("info").empty() &&
                   server.pactl("info").find("Server Name") != std::string::npos;
        },
        seconds(20)));
    const auto answered = Clock::now();
    ASSERT_TRUE(started.get());
    EXPECT_TRUE(saysWithin(receiver, "Sound input is back", seconds(20)))
        << receiver.standardError();
    const double recoveredMs =
        std::chrono::duration<double, std::milli>(Clock::now() - answered).count();
    std::printf("receive --keep-going was back %.0f ms after the server answered again\n",
                recoveredMs);
    resumeAndStop(receiver, transmitter, beforeReturn);
    EXPECT_NE(receiver.standardError().find("trying again in"), std::string::npos);
    EXPECT_NE(transmitter.standardError().find("Sound output is back"), std::string::npos)
        << transmitter.standardError();
    expectWholeSeries(written());
}

// A cable of its own, a null sink with a low-latency reader on its monitor so that it does
// not run in 2-second blocks; its module ids, to unplug it.
struct PluggedCable {
    explicit PluggedCable(const PrivateSoundServer& on) : server(on) {}
    const PrivateSoundServer& server;
    std::string sinkModule, drainModule;

    bool plugIn() {
        sinkModule =
            trimmed(server.pactl("load-module module-null-sink sink_name=kora_plug "
                                 "sink_properties=device.description=kora_plug"));
        drainModule = trimmed(
            server.pactl("load-module module-loopback source=kora_plug.monitor sink=kora_drain "
                         "latency_msec=20"));
        return !sinkModule.empty() && std::isdigit(sinkModule[0]) && !drainModule.empty();
    }
    void unplug() const {
        server.pactl("unload-module " + drainModule);
        server.pactl("unload-module " + sinkModule);
    }
    static std::string trimmed(std::string text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
            text.pop_back();
        }
        return text;
    }
};

// The named devices are the sink and its monitor: the server may not move the streams to
// the default cable when the sink goes, so both say which device went, and both come back to
// it when it is plugged in again.
TEST_F(KeepGoingTest, AnUnpluggedDeviceIsNamedAndUsedAgainWhenItIsBack) {
    PluggedCable cable{server};
    ASSERT_TRUE(cable.plugIn()) << cable.sinkModule;
    KoraProcess receiver(receiveArgs("kora_plug.monitor"), server.clientEnvironment());
    KoraProcess transmitter(transmitArgs("kora_plug"), server.clientEnvironment());
    ASSERT_TRUE(waitUntil([&] { return written() >= 3; }, seconds(20))) << receiver.standardError();

    cable.unplug();
    EXPECT_TRUE(saysWithin(receiver, "kora_plug.monitor went away", seconds(5)))
        << receiver.standardError();
    EXPECT_TRUE(saysWithin(transmitter, "kora_plug went away", seconds(5)))
        << transmitter.standardError();
    std::this_thread::sleep_for(milliseconds(1500));
    // Nothing was moved to the default cable meanwhile.
    EXPECT_EQ(server.pactl("list short source-outputs").find("kora"), std::string::npos);
    const int beforeReturn = written();

    ASSERT_TRUE(cable.plugIn());
    EXPECT_TRUE(saysWithin(receiver, "Sound input is back on kora_plug.monitor", seconds(20)))
        << receiver.standardError();
    resumeAndStop(receiver, transmitter, beforeReturn);
    EXPECT_NE(transmitter.standardError().find("Sound output is back on kora_plug"),
              std::string::npos)
        << transmitter.standardError();
    expectWholeSeries(written());
}

// Without --keep-going an unplugged named device ends the run with status 3, naming it.
TEST_F(KeepGoingTest, WithoutKeepingGoingAnUnpluggedDeviceEndsTheRun) {
    PluggedCable cable{server};
    ASSERT_TRUE(cable.plugIn()) << cable.sinkModule;
    KoraProcess receiver({"receive", "-o", frames, "--input-device", "kora_plug.monitor"},
                         server.clientEnvironment());
    std::this_thread::sleep_for(milliseconds(1500));
    cable.unplug();
    EXPECT_EQ(receiver.wait(seconds(5)), 3) << receiver.standardError();
    EXPECT_NE(receiver.standardError().find("kora_plug.monitor went away"), std::string::npos)
        << receiver.standardError();
    EXPECT_NE(receiver.standardError().find(
                  "kora receive: the input device \"kora_plug.monitor\" went away; stopped"),
              std::string::npos)
        << receiver.standardError();
}

// A transmitter that keeps going with no server at all names the output it waits for, and
// nothing of the input it does not use.
TEST_F(KeepGoingTest, ATransmitterWithNoServerNamesTheOutput) {
    server.stop();
    KoraProcess transmitter({"transmit", picture, "--loop", "--keep-going"},
                            server.clientEnvironment());
    EXPECT_TRUE(
        saysWithin(transmitter, "Sound output could not be opened, trying again", seconds(10)))
        << transmitter.standardError();
    transmitter.signal(SIGINT);
    EXPECT_EQ(transmitter.wait(seconds(5)), 0) << transmitter.standardError();
    EXPECT_EQ(transmitter.standardError().find("Sound input"), std::string::npos)
        << transmitter.standardError();
}

}  // namespace
