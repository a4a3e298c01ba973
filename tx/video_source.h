// The camera preview on the TX screen and the once-per-frame grab of the TX screen into
// TxPicture. The preview operations go to the station's capture port when it has one.
#pragma once

#include "app/station.h"

// Client-area square copied for every transmitted frame; TxPicture is its bottom-left 93 x 120.
inline constexpr int kTxGrabX = 40;
inline constexpr int kTxGrabY = 20;
inline constexpr int kTxGrabSize = 128;

void openCapturePreview(Station& station);
void disconnectCapture(Station& station);
void showVideoSourceDialog(Station& station);
void showVideoFormatDialog(Station& station);

// Copies the grab square from the window and converts it into station.txPicture. When the
// copy cannot be made the previous picture is kept, so every frame still has a whole picture.
void grabTxPicture(Station& station);
