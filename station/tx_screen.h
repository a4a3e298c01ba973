// SPDX-License-Identifier: GPL-3.0-or-later
// The TX screen: the camera preview on it, and the once-per-frame picture taken from it into
// TxPicture. The preview operations go to the station's capture port, the picture comes from
// its picture source, when it has them.
#pragma once

#include "station/station.h"

void openCapturePreview(Station& station);
void disconnectCapture(Station& station);
void showVideoSourceDialog(Station& station);
void showVideoFormatDialog(Station& station);

// Converts the picture source's picture into station.txPicture. Without a picture the previous
// one is kept, so every frame still has a whole picture.
void takeTxPicture(Station& station);
