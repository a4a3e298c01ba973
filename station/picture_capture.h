// Saving the RX picture as the next numbered picture file, "kora N.BMP" in the current folder.
// The pixels are the rows the RX screen shows: the lock's picture with the lock on, else the
// rows the manual chain painted last. An existing file is never replaced: the number moves on
// to the first free one, and captureCount becomes the number used. The file is written whole
// or not at all, and the outcome is shown on the status line.
#pragma once

#include <string>

#include "station/station.h"

std::string captureFileName(int number);

// True when a file was written.
bool capturePicture(Station& station);
