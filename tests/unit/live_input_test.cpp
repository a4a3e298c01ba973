// SPDX-License-Identifier: GPL-3.0-or-later
// The input followed as it arrives: samples a stream hands over before their buffer is full
// reach the lock and the tuning aids at once, and the rest of the buffer when it comes back,
// so that every sample is taken once however the stream delivers them.
#include <gtest/gtest.h>

#include "adapters/qt/control_ids.h"
#include "station/receiver_lock.h"
#include "tests/support/impaired_signal.h"
#include "tests/support/test_picture.h"
#include "tests/unit/station_fakes.h"

namespace {

using namespace station_fakes;

constexpr int kBuffers = 4;
constexpr size_t kBufferSamples = kFrameSamples;
// What a sound server hands over at a time: 25 ms.
constexpr size_t kPieceSamples = kLowRate / 40;

class CountingMonitor : public MonitorPort {
  public:
    void showRxRows(RxScreenRows) override {}
    void addReceivedPicture(RxScreenRows) override {}
    void showTxPicture(TxScreenGrey) override {}
    void showLock(LockShown, const std::string&) override {}
    void setOpen(bool) override {}
    void showTuning(const TuningReport& report) override { slices += report.slices.size(); }
    size_t slices = 0;
};

std::vector<uint8_t> clearSignal() {
    TxPicture picture;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) {
            picture.cells[y][x] = static_cast<int16_t>(testPictureLevel(x, y));
        }
    }
    return impaired::record(picture, {impaired::Piece{.frames = kBuffers + 1}}, impaired::Path{});
}

// How a stream hands a buffer's samples over: in pieces of `piece` samples up to `live`
// samples into the buffer, and the rest only with the buffer.
struct Delivery {
    const char* name;
    size_t live;
    size_t piece;
};

struct LiveRig : StationRig {
    CountingMonitor monitor;
    LiveRig() {
        station.ports.monitor = &monitor;
        command(SetMonitorOpen{true});
    }

    // Records the next buffer of the signal, handing it over as the delivery says.
    void recordBuffer(const std::vector<uint8_t>& signal, int index, const Delivery& delivery) {
        RecordingStream* stream = input();
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(stream->queued.front().bytes.size(), kBufferSamples);
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(index * kBufferSamples),
                    kBufferSamples, stream->queued.front().bytes.begin());
        for (size_t at = 0; at < delivery.live; at += delivery.piece) {
            stream->arrive(at, std::min(delivery.piece, delivery.live - at));
            pump();
        }
        finishInput();
    }
};

constexpr Delivery kDeliveries[] = {
    {"with the buffer only", 0, 1},
    {"as it arrives", kBufferSamples, kPieceSamples},
    {"the first half as it arrives", kBufferSamples / 2, 333},
    {"one sample at a time, the first few", 7, 1},
};

TEST(LiveInput, TheLockTakesEverySampleOnceHoweverTheStreamHandsThemOver) {
    const std::vector<uint8_t> signal = clearSignal();
    std::vector<uint8_t> pictureOfWholeBuffers;
    for (const Delivery& delivery : kDeliveries) {
        SCOPED_TRACE(delivery.name);
        LiveRig rig;
        rig.start();
        for (int i = 0; i < kBuffers; ++i) rig.recordBuffer(signal, i, delivery);
        ASSERT_TRUE(rig.station.lock.receiver);
        EXPECT_EQ(rig.station.lock.receiver->samplesReceived(),
                  static_cast<int64_t>(kBuffers * kBufferSamples));
        EXPECT_EQ(rig.station.lock.receiver->status().state, LockState::locked);
        EXPECT_EQ(rig.monitor.slices, kBuffers * kBufferSamples / (kLowRate / 15));
        if (pictureOfWholeBuffers.empty()) {
            pictureOfWholeBuffers = rig.window.lastPainted;
        } else {
            EXPECT_EQ(rig.window.lastPainted, pictureOfWholeBuffers);
        }
    }
}

TEST(LiveInput, TheLockFiguresAndTheTuningAidsFollowTheInputBeforeItsBufferIsFull) {
    const std::vector<uint8_t> signal = clearSignal();
    LiveRig rig;
    rig.start();
    RecordingStream* stream = rig.input();
    ASSERT_NE(stream, nullptr);
    // Once locked, the figures move with every showing: each is a view of its own.
    size_t piecesLocked = 0;
    size_t viewsLocked = 0;
    for (int i = 0; i < kBuffers; ++i) {
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(i * kBufferSamples),
                    kBufferSamples, stream->queued.front().bytes.begin());
        for (size_t at = 0; at < kBufferSamples; at += kPieceSamples) {
            const size_t viewsBefore = rig.window.views.size();
            const size_t slicesBefore = rig.monitor.slices;
            const bool wasLocked = rig.window.view.lock.locked;
            stream->arrive(at, kPieceSamples);
            rig.pump();
            // Never more than one showing of each per piece of 25 ms.
            EXPECT_LE(rig.window.views.size(), viewsBefore + 1);
            EXPECT_LE(rig.monitor.slices, slicesBefore + 1);
            if (wasLocked) {
                ++piecesLocked;
                viewsLocked += rig.window.views.size() - viewsBefore;
            }
        }
        rig.finishInput();
    }
    // At least ten times in every second of input, from the pieces alone.
    const double seconds = static_cast<double>(kBuffers * kBufferSamples) / kLowRate;
    EXPECT_GE(rig.monitor.slices, static_cast<size_t>(10 * seconds));
    const double secondsLocked = static_cast<double>(piecesLocked * kPieceSamples) / kLowRate;
    ASSERT_GT(secondsLocked, 1.0);
    EXPECT_GE(viewsLocked, static_cast<size_t>(10 * secondsLocked));
    EXPECT_TRUE(rig.window.view.lock.locked);
    EXPECT_TRUE(rig.window.view.lockText.starts_with("Locked")) << rig.window.view.lockText;
}

TEST(LiveInput, SamplesOfAStreamClosedMeanwhileArePassedOver) {
    const std::vector<uint8_t> signal = clearSignal();
    LiveRig rig;
    rig.start();
    ASSERT_NE(rig.input(), nullptr);
    const uint64_t old = rig.input()->serial();
    rig.input()->arrive(0, kPieceSamples);
    // Receive opens a fresh input before the station has taken what the old one handed over.
    rig.command(Receive{});
    ASSERT_NE(rig.input(), nullptr);
    ASSERT_NE(rig.input()->serial(), old);
    rig.recordBuffer(signal, 0, kDeliveries[1]);
    ASSERT_TRUE(rig.station.lock.receiver);
    EXPECT_EQ(rig.station.lock.receiver->samplesReceived(), static_cast<int64_t>(kBufferSamples));
}

}  // namespace
