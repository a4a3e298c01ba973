// Saving the RX screen as the next numbered picture file, "kora N.BMP" in the current folder.
// The pixels come from the window's RX screen area, or from the rows last painted there when
// the window cannot be copied. An existing file is never replaced: the number moves on to the
// first free one, and captureCount becomes the number used. The file is written whole or not
// at all, and the outcome is shown on the status line.
#pragma once

#include <string>

#include "app/station.h"

// Where the RX picture is painted and copied from, in client pixels.
inline constexpr int kRxScreenX = 391;
inline constexpr int kRxScreenY = 30;
inline constexpr int kRxScreenWidth = 96;

std::string captureFileName(int number);

// True when a file was written.
bool capturePicture(Station& station);
