// SPDX-License-Identifier: GPL-3.0-or-later
// The device list follows the real sound server: a null sink loaded shows up with its monitor,
// and goes again when it is unloaded, without asking.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "adapters/pulse/pulse_device_watch.h"
#include "tests/integration/sound_server_fixture.h"

namespace {

using namespace std::chrono_literals;

// Runs a PulseDeviceWatch against the sound server while pactl loads and unloads null sinks. The
// watch's callback hands each list to take, which stores it and wakes waitForList, where the test
// sleeps until a list meets its condition. A second test counts callbacks instead, to see that
// they end with the watch.
class DeviceWatchTest : public SoundServerTest {
  protected:
    // Waits until the latest list the watch handed over satisfies has, for up to 10 s.
    template <class Has>
    bool waitForList(Has has) {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a list that came earlier counts too. lists_
        // > 0 keeps the empty initial latest_ from passing a test for a device's absence. has runs
        // with mutex_ held, so it must not call take or waitForList.
        return changed_.wait_for(lock, 10s, [&] { return lists_ > 0 && has(latest_); });
    }
    void take(const SoundDeviceList& devices) {
        std::lock_guard lock(mutex_);
        // Each list replaces the one before, so a waiter may miss a short-lived state and sees
        // only the newest.
        latest_ = devices;
        ++lists_;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    SoundDeviceList latest_;
    int lists_ = 0;
};

// An empty description accepts any. The first device with the name decides, even if a later one of
// that name would match.
bool hasNamed(const std::vector<SoundDevice>& devices, const std::string& name,
              const std::string& description = {}) {
    for (const SoundDevice& device : devices) {
        if (device.name == name) return description.empty() || device.description == description;
    }
    return false;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

TEST_F(DeviceWatchTest, FollowsANullSinkLoadedAndUnloaded) {
    std::string error;
    // The callback uses the fixture's members; watch is local to the test, so it is destroyed
    // before them.
    auto watch = PulseDeviceWatch::start([this](const SoundDeviceList& devices) { take(devices); },
                                         3s, error);
    ASSERT_TRUE(watch) << error;
    // The first list comes unasked and names the default devices.
    ASSERT_TRUE(waitForList([](const SoundDeviceList& devices) {
        bool defaultSink = false;
        for (const SoundDevice& sink : devices.sinks) defaultSink |= sink.isDefault;
        return !devices.sinks.empty() && defaultSink;
    }));
    // Shows that the sink is absent beforehand, so finding it later is the effect of the load.
    ASSERT_FALSE(hasNamed(latest_.sinks, "kora_watched"));

    // pactl prints the new module's index, which the unload command below needs without its
    // newline.
    const std::string module =
        trimmed(shellOutput("pactl load-module module-null-sink sink_name=kora_watched "
                            "sink_properties=device.description=Watched-cable 2>&1"));
    ASSERT_FALSE(module.empty());
    // Sink and monitor must stand in the same list; a list with only one of them keeps the wait
    // going.
    EXPECT_TRUE(waitForList([](const SoundDeviceList& devices) {
        return hasNamed(devices.sinks, "kora_watched", "Watched-cable") &&
               hasNamed(devices.sources, "kora_watched.monitor");
    })) << "the loaded sink never showed";
    for (const SoundDevice& source : latest_.sources) {
        if (source.name == "kora_watched.monitor") {
            EXPECT_TRUE(source.isMonitor);
        }
    }

    // The checks since the load use EXPECT, which lets the test go on after a failure, so the sink
    // is still unloaded.
    shellOutput("pactl unload-module " + module);
    EXPECT_TRUE(waitForList([](const SoundDeviceList& devices) {
        return !hasNamed(devices.sinks, "kora_watched") &&
               !hasNamed(devices.sources, "kora_watched.monitor");
    })) << "the unloaded sink stayed";
}

TEST_F(DeviceWatchTest, StopsCallingOnceDestroyed) {
    std::string error;
    // Declared before watch, so it outlives the callback that counts in it.
    std::atomic<int> calls = 0;
    auto watch = PulseDeviceWatch::start([&calls](const SoundDeviceList&) { ++calls; }, 3s, error);
    ASSERT_TRUE(watch) << error;
    for (int i = 0; i < 100 && calls == 0; ++i) std::this_thread::sleep_for(20ms);
    // Up to 2 s (100 times 20 ms) were allowed for a first call. Without one, the equal counts at
    // the end would prove nothing.
    ASSERT_GT(calls, 0);
    watch.reset();
    // Read after the reset, so calls made while the watch was shutting down are not held against
    // it.
    const int before = calls;
    const std::string module =
        trimmed(shellOutput("pactl load-module module-null-sink sink_name=kora_unwatched 2>&1"));
    // Loading the sink is a change a live watch would report; the pause gives a stray call time to
    // arrive.
    std::this_thread::sleep_for(300ms);
    shellOutput("pactl unload-module " + module);
    EXPECT_EQ(calls, before);
}
