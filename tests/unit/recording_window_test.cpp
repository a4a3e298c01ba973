// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings in the station window: one opened is received as kora decode receives it, every
// picture the same, the changed ones saved; one dropped on the RX screen is received; in real
// time it takes as long as it lasts; the input comes back after it; and the input recorded while
// receiving decodes to the pictures shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "files/capture_encoder.h"
#include "files/input_recording.h"
#include "files/recording_player.h"
#include "headless/headless_window.h"
#include "rx/rx_picture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kora_process.h"
#include "tests/support/lock_reception.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/loopback_station_window.h"

namespace {

// Keeps every whole picture the station hands the Monitor.
class PictureKeeper : public MonitorPort {
  public:
    void showRxRows(RxScreenRows) override {}
    void addReceivedPicture(RxScreenRows rows) override {
        pictures.emplace_back(rows.begin(), rows.end());
    }
    void showTxPicture(TxScreenGrey) override {}
    void showLock(LockShown, const std::string&) override {}
    void setOpen(bool) override {}
    void showTuning(const TuningReport&) override {}

    std::vector<std::vector<uint8_t>> pictures;
};

TxPicture bars(int phase) {
    TxPicture picture;
    for (int row = 0; row < kTxRows; ++row) {
        for (int column = 0; column < kTxColumns; ++column) {
            picture.cells[row][column] =
                static_cast<int16_t>(((column + phase) / 16 + row / 30) % 2 ? 230 : 20);
        }
    }
    return picture;
}

// A station recording of pictures, each sent for its frames, as the input recorder writes it.
void writeRecording(const std::string& path, const std::vector<std::pair<TxPicture, int>>& sent,
                    int32_t rate = kLowRate) {
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(recording.open(path, rate, error)) << error;
    for (const auto& [picture, frames] : sent) {
        const std::vector<uint8_t> samples = lock_reception::ownSignal(picture, rate, frames);
        ASSERT_TRUE(recording.append(samples.data(), samples.size(), error)) << error;
    }
    ASSERT_TRUE(recording.finish(error)) << error;
}

// The pixels of a picture file in the RX screen's layout.
std::vector<uint8_t> rowsOf(const std::string& path) {
    const QImage image =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_BGR888);
    std::vector<uint8_t> rows;
    if (image.size() != QSize(96, 120)) return rows;
    for (int row = 0; row < 120; ++row) {
        const uchar* line = image.constScanLine(119 - row);
        rows.insert(rows.end(), line, line + kRxRowBytes);
    }
    return rows;
}

class RecordingWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rig.open(capture));
        rig.station.ports.pictureEncoder = &encoder;
        rig.station.ports.inputRecorder = &recorder;
        rig.station.ports.recordingPlayer = &player;
        rig.station.ports.monitor = &keeper;
        runStationCommand(rig.station, SetCaptureFolder{captures});
        runStationCommand(rig.station, SetAutoSave{true});
    }
    void TearDown() override { rig.window.close(); }

    // Opens the recording as a drop on the RX screen does, and waits until it has been
    // received.
    void receive(const std::string& path) {
        runStationCommand(rig.station, OpenRecording{path});
        ASSERT_EQ(rig.station.view.playingRecording, path);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return rig.station.view.playingRecording.empty(); }, 60000));
    }

    std::vector<std::vector<uint8_t>> decoded(const std::string& recording) {
        const std::string out = folder.subfolder("decoded");
        const CommandResult result = runKora({"decode", recording, "-o", out, "--quiet"});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::vector<uint8_t>> pictures;
        for (int n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%05d.bmp", n);
            const std::vector<uint8_t> bytes = readFileBytes(out + name);
            if (bytes.empty()) break;
            pictures.emplace_back(bytes.begin() + 54, bytes.end());
        }
        return pictures;
    }

    TempFolder folder;
    const std::string captures = folder.subfolder("captures");
    LoopbackStationWindow rig;
    NoCapturePreview capture;
    CaptureEncoder encoder;
    InputRecording recorder;
    FileRecordingPlayer player;
    PictureKeeper keeper;
};

}  // namespace

TEST_F(RecordingWindow, AnOpenedRecordingGivesThePicturesDecodeGives) {
    const std::string recording = folder.file("three pictures.flac");
    writeRecording(recording, {{bars(0), 5}, {bars(8), 5}, {bars(0), 5}});
    runStationCommand(rig.station, SetAutoSaveInterval{2});
    receive(recording);

    const std::vector<std::vector<uint8_t>> fromDecode = decoded(recording);
    ASSERT_GE(fromDecode.size(), 14u);
    ASSERT_EQ(keeper.pictures.size(), fromDecode.size());
    for (size_t n = 0; n < fromDecode.size(); ++n) {
        EXPECT_TRUE(keeper.pictures[n] == fromDecode[n]) << "picture " << n + 1;
    }
    // The pictures saved are pictures decode gives, in order, the first one and each change.
    std::vector<std::filesystem::directory_entry> saved(
        std::filesystem::directory_iterator(captures), {});
    // In the order saved: by the time, then by the number after it for names already taken.
    const auto order = [](const std::filesystem::directory_entry& file) {
        const std::string name = file.path().stem().string();
        const size_t zone = name.rfind('Z');
        const int taken = zone + 1 < name.size() ? std::stoi(name.substr(zone + 2)) : 1;
        return std::pair(name.substr(0, zone), taken);
    };
    std::sort(saved.begin(), saved.end(),
              [&](const auto& a, const auto& b) { return order(a) < order(b); });
    ASSERT_GE(saved.size(), 3u);
    ASSERT_LE(saved.size(), 6u);
    size_t from = 0;
    for (const auto& file : saved) {
        SCOPED_TRACE(file.path().string());
        EXPECT_TRUE(file.path().filename().string().starts_with("kora-"));
        const std::vector<uint8_t> rows = rowsOf(file.path().string());
        const auto found = std::find(fromDecode.begin() + static_cast<std::ptrdiff_t>(from),
                                     fromDecode.end(), rows);
        ASSERT_NE(found, fromDecode.end());
        from = static_cast<size_t>(found - fromDecode.begin()) + 1;
    }
    // The station's rate and its live input are back.
    EXPECT_EQ(rig.station.state.inputRate, kLowRate);
    EXPECT_FALSE(playsRecording(rig.station));
    EXPECT_NE(rig.station.audio.inputStream, nullptr);
}

// The live input that comes back after a recording brings no signal: the RX screen keeps the
// recording's last picture instead of going black.
TEST_F(RecordingWindow, TheRxScreenKeepsTheLastPictureWhenARecordingEnds) {
    const std::string recording = folder.file("bars.flac");
    writeRecording(recording, {{bars(0), 4}});
    receive(recording);
    QCoreApplication::processEvents();
    BottomUpImage atEnd;
    ASSERT_TRUE(rig.copyRxScreen(atEnd));
    const auto bright = std::count_if(atEnd.bytes.begin(), atEnd.bytes.end(),
                                      [](uint8_t level) { return level > 128; });
    ASSERT_GT(bright, static_cast<long>(atEnd.bytes.size() / 4));

    rig.passFrames(3);
    BottomUpImage afterSilence;
    ASSERT_TRUE(rig.copyRxScreen(afterSilence));
    EXPECT_TRUE(afterSilence.bytes == atEnd.bytes);
}

TEST_F(RecordingWindow, ARecordingAtTheOtherRateIsReceivedAtItsOwnWhileTransmitting) {
    const std::string recording = folder.file("fast.flac");
    writeRecording(recording, {{bars(3), 4}}, kHighRate);
    rig.window.command(kTransmitButtonId);
    runStationCommand(rig.station, OpenRecording{recording});
    EXPECT_EQ(rig.station.state.inputRate, kHighRate);
    EXPECT_EQ(rig.station.view.mode, StationMode::receive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.station.view.playingRecording.empty(); }, 60000));
    EXPECT_EQ(keeper.pictures, decoded(recording));
    EXPECT_GE(keeper.pictures.size(), 3u);
}

TEST_F(RecordingWindow, ASoundFileDroppedOnTheRxScreenIsReceived) {
    const std::string recording = folder.file("dropped.flac");
    writeRecording(recording, {{bars(6), 2}});
    QWidget* client = rig.window.clientArea();
    const auto dropAt = [&](const std::string& path, QPoint place) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(place, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &enter);
        QDropEvent drop(QPointF(place), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &drop);
    };
    // A picture, and a sound file far from the RX screen, are not for it.
    dropAt(folder.file("picture.png"), QPoint(391 + 48, 30 + 60));
    dropAt(recording, QPoint(20, 300));
    EXPECT_TRUE(rig.station.view.playingRecording.empty());
    dropAt(recording, QPoint(391 + 48, 30 + 60));
    EXPECT_EQ(rig.station.view.playingRecording, recording)
        << rig.window.findChild<QLabel*>("statusLine")->toolTip().toStdString();
    EXPECT_TRUE(rig.window.menuCommand(kCloseRecordingCommandId)->isEnabled());
    rig.window.command(kCloseRecordingCommandId);
    EXPECT_TRUE(rig.station.view.playingRecording.empty());
    EXPECT_FALSE(rig.window.menuCommand(kCloseRecordingCommandId)->isEnabled());
}

TEST_F(RecordingWindow, InRealTimeARecordingTakesAsLongAsItLasts) {
    const std::string recording = folder.file("short.wav");
    writeRecording(recording, {{bars(4), 3}});
    rig.window.command(kRealTimePlaybackCommandId);
    ASSERT_TRUE(rig.window.menuCommand(kRealTimePlaybackCommandId)->isChecked());
    QElapsedTimer clock;
    clock.start();
    receive(recording);
    // Three frames are 2.16 s at 8000 samples a second.
    EXPECT_GE(clock.elapsed(), 2100);
    EXPECT_EQ(keeper.pictures, decoded(recording));
}

TEST_F(RecordingWindow, TheInputRecordedWhileReceivingDecodesToThePicturesShown) {
    const std::string sent = folder.file("sent.flac");
    writeRecording(sent, {{bars(2), 4}});
    const std::string made = folder.file("made");
    runStationCommand(rig.station, StartRecordingInput{made});
    EXPECT_EQ(rig.station.view.inputRecording, made + ".flac");
    EXPECT_TRUE(rig.window.menuCommand(kRecordInputCommandId)->isChecked());
    receive(sent);
    runStationCommand(rig.station, StopRecordingInput{});
    EXPECT_FALSE(rig.window.menuCommand(kRecordInputCommandId)->isChecked());
    EXPECT_EQ(decoded(made + ".flac"), keeper.pictures);
}
