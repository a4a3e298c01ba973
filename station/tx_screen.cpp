// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/tx_screen.h"

#include "tx/grey_conversion.h"

// Passes the preview and dialog requests to the capture port and takes each transmitted picture
// from the picture source. Without the port or the source, the calls do nothing.
void openCapturePreview(Station& station) {
    if (station.ports.capture) station.ports.capture->open();
}

void disconnectCapture(Station& station) {
    if (station.ports.capture) station.ports.capture->disconnect();
}

void showVideoSourceDialog(Station& station) {
    if (station.ports.capture) station.ports.capture->showSourceDialog();
}

void showVideoFormatDialog(Station& station) {
    if (station.ports.capture) station.ports.capture->showFormatDialog();
}

void takeTxPicture(Station& station) {
    if (!station.ports.txSource) return;
    BottomUpImage picture;
    if (!station.ports.txSource->composeTxPicture(picture)) return;
    // The conversion reads the bottom 120 stored rows, 93 pixels of each.
    const bool whole =
        picture.width >= kTxColumns && picture.height >= kTxRows &&
        picture.rowBytes >= picture.width * 3 &&
        picture.bytes.size() >= static_cast<size_t>(picture.rowBytes) * picture.height;
    // The conversion gets a pointer and a row length but no total size, so a picture that is too
    // small must stop here; station.txPicture then keeps the previous one.
    if (!whole) return;
    convertToTxPicture(picture.bytes.data(), picture.rowBytes, station.txPicture);
}
