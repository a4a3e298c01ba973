// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the RX picture as the next numbered picture file, "kora N.BMP" (or "kora N.PNG") in
// the capture folder. The pixels are the rows the RX screen shows: the lock's picture with the
// lock on, else the rows the manual chain painted last. An existing file is never replaced: the
// number moves on to the first one free in both formats, and captureCount becomes the number
// used. The folder is made when it is missing; the file is written whole or not at all, and the
// status line gives the outcome with the file's full path.
#pragma once

#include <filesystem>
#include <string>

#include "ports/picture_encoder.h"

struct Station;

struct CaptureChoices {
    // Where captures go; empty for the current folder.
    std::string folder;
    // PNG instead of BMP; it needs the station's picture encoder.
    bool png = false;
};

std::string captureFileName(int number, bool png = false);

// The capture folder as an absolute path, "." for the working folder made absolute.
std::string captureFolderPath(const Station& station);
// Whether a file, folder or link, dangling or not, stands at path: a new picture never goes
// there.
bool pathTaken(const std::filesystem::path& path);
// A picture written to path: the status line says so and the Monitor's gallery shows it.
void tellCaptureSaved(Station& station, const std::string& path);

// True when a file was written.
bool capturePicture(Station& station);

// The capture folder as chosen in the window's folder dialog, which starts at the current one.
void chooseCaptureFolder(Station& station);
// Switches between BMP and PNG captures; the menu item shows the one in use.
void toggleCaptureFormat(Station& station);
// The capture items of the menu shown for station.captures; the Monitor is told the folder.
void showCaptureChoices(Station& station);
// The same for a picture of the RX screen's layout kept elsewhere (the Monitor's strip).
bool captureRows(Station& station, const uint8_t* bottomUpRows);
