#include "station/picture_capture.h"

#include <filesystem>
#include <system_error>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"

namespace {

bool nameTaken(const std::string& name) {
    std::error_code error;
    // A dangling link counts as taken as well: writing through it would create its target.
    return std::filesystem::symlink_status(name, error).type() !=
           std::filesystem::file_type::not_found;
}

// The 120 rows of 288 bytes the RX screen shows, bottom row first; nullptr before anything has
// been received.
const uint8_t* shownRows(const Station& station) {
    if (station.lock.enabled) {
        return station.lock.receiver ? station.lock.receiver->rows() : nullptr;
    }
    return paintedRows(station.rxPicture);
}

void showStatus(Station& station, const std::string& text) {
    if (station.ports.window) station.ports.window->showStatus(text);
}

}  // namespace

std::string captureFileName(int number) {
    return "kora " + std::to_string(number) + ".BMP";
}

bool capturePicture(Station& station) {
    int32_t& number = station.state.captureCount;
    ++number;
    while (nameTaken(captureFileName(number))) ++number;
    const std::string name = captureFileName(number);

    const uint8_t* rows = shownRows(station);
    if (!rows) {
        showStatus(station, "Could not save " + name + ": nothing has been received yet");
        return false;
    }
    const std::vector<uint8_t> bytes =
        encodePictureFile(kLineSamples, kRxShownRows, kRxRowBytes, rows);
    std::string error;
    if (!writeFileWhole(name, bytes, ExistingFile::keep, error)) {
        // The reason names the file already.
        showStatus(station, "Could not save " + error);
        return false;
    }
    showStatus(station, "Saved " + name);
    return true;
}
