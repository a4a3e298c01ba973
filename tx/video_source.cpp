/*
 * Passes camera preview requests to the station's capture port, doing nothing when there is none,
 * and turns a square of the window into station.txPicture, which changes only once a grab has
 * passed its size checks.
 */
#include "tx/video_source.h"

#include "tx/grey_conversion.h"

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

void grabTxPicture(Station& station) {
    if (!station.ports.window) return;
    BottomUpImage grab;
    if (!station.ports.window->copyClientArea(kTxGrabX, kTxGrabY, kTxGrabSize, kTxGrabSize, grab)) {
        return;
    }
    // The conversion reads the bottom 120 stored rows, 93 pixels of each.
    const bool whole = grab.width >= kTxColumns && grab.height >= kTxRows &&
                       grab.rowBytes >= grab.width * 3 &&
                       grab.bytes.size() >= static_cast<size_t>(grab.rowBytes) * grab.height;
    // For a grab 128 pixels square, rowBytes must be at least 384 and bytes hold 49152 or more.
    if (!whole) return;
    convertToTxPicture(grab.bytes.data(), grab.rowBytes, station.txPicture);
}
