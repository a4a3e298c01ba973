#include "station/tx_screen.h"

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

void takeTxPicture(Station& station) {
    if (!station.ports.txSource) return;
    BottomUpImage square;
    if (!station.ports.txSource->composeTxSquare(square)) return;
    // The conversion reads the bottom 120 stored rows, 93 pixels of each.
    const bool whole = square.width >= kTxColumns && square.height >= kTxRows &&
                       square.rowBytes >= square.width * 3 &&
                       square.bytes.size() >= static_cast<size_t>(square.rowBytes) * square.height;
    if (!whole) return;
    convertToTxPicture(square.bytes.data(), square.rowBytes, station.txPicture);
}
