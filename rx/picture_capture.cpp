/*
 * Turns the RX screen into a numbered BMP: a free name is picked first, then the pixels are
 * gathered into one image, encoded and written. Both pixel sources fill the same image, so the
 * encoder need not know which one served. Failures of the copy or the write end in a status text
 * and false.
 */
#include "rx/picture_capture.h"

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

// The pixel rows to save: the window's RX screen as displayed, else the rows painted last.
bool copyRxScreen(Station& station, BottomUpImage& image) {
    WindowPort* window = station.ports.window;
    if (window &&
        window->copyClientArea(kRxScreenX, kRxScreenY, kRxScreenWidth, kRxShownRows, image)) {
        // The encoder reads height times rowBytes bytes unchecked, so a short or differently sized
        // copy must not pass; a row needs at least 96 * 3 = 288 bytes.
        const bool whole = image.width == kRxScreenWidth && image.height == kRxShownRows &&
                           image.rowBytes >= kRxScreenWidth * 3 &&
                           image.bytes.size() >= static_cast<size_t>(image.rowBytes) * kRxShownRows;
        if (whole) return true;
    }
    const uint8_t* rows = paintedRows(station.rxPicture);
    if (!rows) return false;
    // Every field is set anew, since a rejected window copy may have left its own sizes here.
    image.width = kRxScreenWidth;
    image.height = kRxShownRows;
    image.rowBytes = kRxRowBytes;
    image.bytes.assign(rows, rows + static_cast<size_t>(kRxRowBytes) * kRxShownRows);
    return true;
}

void showStatus(Station& station, const std::string& text) {
    if (station.ports.window) station.ports.window->showStatus(text);
}

}  // namespace

std::string captureFileName(int number) {
    return "kora " + std::to_string(number) + ".BMP";
}

bool capturePicture(Station& station) {
    // A reference into the station's state: the number stays used even when the capture fails.
    int32_t& number = station.state.captureCount;
    ++number;
    while (nameTaken(captureFileName(number))) ++number;
    const std::string name = captureFileName(number);

    BottomUpImage image;
    if (!copyRxScreen(station, image)) {
        showStatus(station, "Could not save " + name +
                                ": the RX screen could not be copied and nothing "
                                "has been received yet");
        return false;
    }
    const std::vector<uint8_t> bytes =
        encodePictureFile(image.width, image.height, image.rowBytes, image.bytes.data());
    std::string error;
    // With keep, a file that takes the name after the search above makes the write fail instead of
    // being overwritten.
    if (!writeFileWhole(name, bytes, ExistingFile::keep, error)) {
        showStatus(station, "Could not save " + name + ": " + error);
        return false;
    }
    showStatus(station, "Saved " + name);
    return true;
}
