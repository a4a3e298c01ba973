// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/auto_save.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"
#include "station/picture_capture.h"
#include "station/station.h"
#include "station/status_messages.h"

namespace fs = std::filesystem;

namespace {

// Decides for each whole frame from the lock whether it is kept, and writes those that are to the
// capture folder as PNG. autoSaveFrame runs the path: frameComplete compares the lock's counters
// with those noted at the frame before, judgeForAutoSave weighs the frame against the last picture
// noted, and only a verdict of save goes on to the encoder and the file. What has to last between
// frames sits in station.autoSave. Its clock is samplesTaken, which countAutoSaveSamples moves on,
// so the interval stands still while no samples are counted.
constexpr int kBlock = 8;
// 288 bytes a row are 96 pixels of three bytes: 12 blocks across and, over 120 rows, 15 down, 180
// in all. Both divisions come out even, so no pixel is left uncompared.
constexpr int kColumns = kRxRowBytes / 3;
constexpr int kBlocksAcross = kColumns / kBlock;
constexpr int kBlocksDown = kRxShownRows / kBlock;
// Grey levels a block's mean moves by before it counts as changed: well above what noise on a
// locked signal moves the mean of 64 pixels by, well below a picture edge moving through it.
constexpr double kBlockChange = 24;
// The same for the mean over the whole picture's blocks: a change of brightness, a fade in.
constexpr double kPictureChange = 6;
// Names tried after the time's own before giving up: more than a second's pictures ever are.
constexpr int kMostTaken = 1000;

// The plain mean of the block's 64 * 3 = 192 colour bytes. The sum is at most 192 * 255 = 48960,
// so an int holds it.
double blockGrey(const uint8_t* rows, int blockX, int blockY) {
    int sum = 0;
    for (int y = blockY * kBlock; y < (blockY + 1) * kBlock; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * kRxRowBytes;
        for (int x = blockX * kBlock; x < (blockX + 1) * kBlock; ++x) {
            sum += row[3 * x] + row[3 * x + 1] + row[3 * x + 2];
        }
    }
    return sum / (3.0 * kBlock * kBlock);
}

int64_t systemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool frameComplete(AutoSave& save, const LockStatus& status) {
    const bool complete = status.state == LockState::locked &&
                          status.locksReached == save.locksBefore &&
                          status.framesDuringFades == save.fadesBefore;
    // Noted whatever the answer, so a new lock spoils only the frame it falls in: when
    // locksReached goes from 1 to 2 that frame is incomplete, and the next one, still at 2, can be
    // complete.
    save.locksBefore = status.locksReached;
    save.fadesBefore = status.framesDuringFades;
    return complete;
}

bool picturesDifferClearly(const uint8_t* a, const uint8_t* b) {
    double total = 0;
    for (int by = 0; by < kBlocksDown; ++by) {
        for (int bx = 0; bx < kBlocksAcross; ++bx) {
            const double change = std::abs(blockGrey(a, bx, by) - blockGrey(b, bx, by));
            // One block is enough. A single block moving by 30 adds only 30 / 180, about 0.17, to
            // the mean below and would be lost there.
            if (change > kBlockChange) return true;
            total += change;
        }
    }
    // Catches what no block shows alone: every block brighter by 7 stays under the block limit,
    // but the mean of 7 is over 6.
    return total / (kBlocksAcross * kBlocksDown) > kPictureChange;
}

AutoSaveVerdict judgeForAutoSave(const AutoSave& save, const uint8_t* rows, bool complete,
                                 int32_t rate) {
    if (!save.choices.on) return AutoSaveVerdict::off;
    if (!complete) return AutoSaveVerdict::incomplete;
    // Has to come before the comparison, which reads a whole picture from lastSaved. The first
    // picture also has no interval to wait for.
    if (save.lastSaved.empty()) return AutoSaveVerdict::save;
    if (!picturesDifferClearly(save.lastSaved.data(), rows)) return AutoSaveVerdict::unchanged;
    // Multiplied in 64 bits: a day at 48000 samples a second is 4147200000, more than an int32_t
    // holds. An interval of 0 is never too soon.
    const int64_t interval = static_cast<int64_t>(save.choices.intervalSeconds) * rate;
    if (save.samplesTaken - save.lastSavedAt < interval) return AutoSaveVerdict::tooSoon;
    return AutoSaveVerdict::save;
}

std::string autoSaveFileName(int64_t utcSeconds, int takenBefore) {
    const std::time_t time = static_cast<std::time_t>(utcSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    // A four-digit year gives a stamp of 20 characters and its terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%SZ", &utc);
    std::string name = std::string("kora-") + stamp;
    if (takenBefore > 0) {
        name += '-';
        name += std::to_string(takenBefore + 1);
    }
    return name + ".png";
}

void countAutoSaveSamples(Station& station, size_t count) {
    station.autoSave.samplesTaken += static_cast<int64_t>(count);
}

bool autoSaveFrame(Station& station, const uint8_t* rows) {
    AutoSave& save = station.autoSave;
    // Runs with saving switched off too, so the counters are up to date when it is switched on.
    // With no receiver there is no status to note, and the frame counts as incomplete.
    const bool complete =
        station.lock.receiver && frameComplete(save, station.lock.receiver->status());
    if (judgeForAutoSave(save, rows, complete, station.state.inputRate) != AutoSaveVerdict::save) {
        return false;
    }
    // Noted before the file is written, so that a folder that takes no files is not tried
    // again with every frame.
    save.lastSaved.assign(rows, rows + static_cast<size_t>(kRxShownRows) * kRxRowBytes);
    save.lastSavedAt = save.samplesTaken;
    if (!station.ports.pictureEncoder) return false;
    const std::vector<uint8_t> bytes = station.ports.pictureEncoder->encodePng(rows);
    const fs::path folder = captureFolderPath(station);
    std::error_code made;
    fs::create_directories(folder, made);
    const int64_t now = save.utcSeconds ? save.utcSeconds() : systemUtcSeconds();
    // Ends at the first free name, so a second picture in the same second gets -2. The name at the
    // limit is not tested; the write below asks for an existing file to be kept.
    int before = 0;
    while (before < kMostTaken && pathTaken(folder / autoSaveFileName(now, before))) ++before;
    const std::string path = (folder / autoSaveFileName(now, before)).string();
    std::string error;
    if (bytes.empty() || made || !writeFileWhole(path, bytes, ExistingFile::keep, error)) {
        // The write is not tried when the encoder gave no bytes or the folder could not be made,
        // so error is still empty and the message is made here.
        if (error.empty()) error = path + ": the picture could not be written";
        reportFailure(station, "Could not save " + error);
        return false;
    }
    tellCaptureSaved(station, path);
    return true;
}

void showAutoSaveChoices(Station& station) {
    station.view.autoSave = station.autoSave.choices.on;
    station.view.autoSaveSeconds = station.autoSave.choices.intervalSeconds;
}
