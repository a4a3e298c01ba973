// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/picture_capture.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"
#include "station/station.h"
#include "station/status_messages.h"

namespace fs = std::filesystem;

namespace {

// A number is taken when a capture of either format has it, so that "kora 3" names one picture.
bool numberTaken(const fs::path& folder, int number) {
    return pathTaken(folder / captureFileName(number, false)) ||
           pathTaken(folder / captureFileName(number, true));
}

// The 120 rows of 288 bytes the RX screen shows, bottom row first; nullptr before anything has
// been received.
const uint8_t* shownRows(const Station& station) {
    if (station.lock.enabled) {
        return station.lock.receiver ? station.lock.receiver->rows() : nullptr;
    }
    return paintedRows(station.rxPicture);
}

// The bytes of the file in the chosen format; empty when they cannot be made.
std::vector<uint8_t> pictureBytes(Station& station, const uint8_t* rows) {
    if (!station.captures.png) {
        return encodePictureFile(kLineSamples, kRxShownRows, kRxRowBytes, rows);
    }
    if (!station.ports.pictureEncoder) return {};
    return station.ports.pictureEncoder->encodePng(rows);
}

}  // namespace

std::string captureFolderPath(const Station& station) {
    std::error_code error;
    const fs::path chosen =
        station.captures.folder.empty() ? fs::path(".") : fs::path(station.captures.folder);
    const fs::path absolute = fs::absolute(chosen, error);
    if (error) return chosen.string();
    fs::path normal = absolute.lexically_normal();
    // "/home/op/./" names the folder as "/home/op".
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal.string();
}

bool pathTaken(const fs::path& path) {
    std::error_code error;
    // A dangling link counts as taken as well: writing through it would create its target.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

void tellCaptureSaved(Station& station, const std::string& path) {
    tellOperator(station, "Saved " + path);
    if (station.ports.monitor) station.ports.monitor->pictureSaved(path);
}

std::string captureFileName(int number, bool png) {
    return "kora " + std::to_string(number) + (png ? ".PNG" : ".BMP");
}

bool capturePicture(Station& station) {
    return captureRows(station, shownRows(station));
}

bool captureRows(Station& station, const uint8_t* rows) {
    const fs::path folder = captureFolderPath(station);
    int32_t& number = station.state.captureCount;
    ++number;
    while (numberTaken(folder, number)) ++number;
    const std::string path = (folder / captureFileName(number, station.captures.png)).string();

    if (!rows) {
        reportFailure(station, "Could not save " + path + ": nothing has been received yet");
        return false;
    }
    const std::vector<uint8_t> bytes = pictureBytes(station, rows);
    if (bytes.empty()) {
        reportFailure(station, "Could not save " + path + ": the picture could not be encoded");
        return false;
    }
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        reportFailure(station, "Could not save " + path + ": the folder cannot be made (" +
                                   made.message() + ")");
        return false;
    }
    std::string error;
    if (!writeFileWhole(path, bytes, ExistingFile::keep, error)) {
        // The reason names the file already.
        reportFailure(station, "Could not save " + error);
        return false;
    }
    tellCaptureSaved(station, path);
    return true;
}

void chooseCaptureFolder(Station& station) {
    const std::optional<std::string> chosen =
        station.ports.window->chooseFolder("Capture folder", captureFolderPath(station));
    if (!chosen || chosen->empty()) return;
    station.captures.folder = *chosen;
    showCaptureChoices(station);
    tellOperator(station, "Captures are saved in " + captureFolderPath(station));
}

void toggleCaptureFormat(Station& station) {
    station.captures.png = !station.captures.png;
    showCaptureChoices(station);
}

void showCaptureChoices(Station& station) {
    station.view.capturePng = station.captures.png;
    station.view.captureFolder = station.captures.folder;
    if (station.ports.monitor) station.ports.monitor->showCaptureFolder(captureFolderPath(station));
}
