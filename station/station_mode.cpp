// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_mode.h"

#include "signal/signal_format.h"
#include "station/station.h"

// Puts the mode and rate into the view and words the status texts about them. The view changes
// here but reaches the window only with the next publishView.
void showStationMode(Station& station) {
    station.view.mode = station.mode;
    station.view.rate = station.state.inputRate;
}

std::string modeStatusText(StationMode mode) {
    switch (mode) {
        case StationMode::transmit:
            return "Mode: Transmit";
        case StationMode::transmitAndReceive:
            return "Mode: TX+RX (transmit and receive at once)";
        case StationMode::receive:
            break;
    }
    // Receive leaves the switch to end here, so the function returns a text on every path.
    return "Mode: Receive";
}

std::string rateResetText(int32_t rate) {
    // Any rate other than kHighRate is given the lower frame rate.
    const char* frames = rate == kHighRate ? "1.9fps" : "1.4fps";
    return std::string(frames) + " (" + std::to_string(rate) +
           " samples/s): the station was reset; the trims are back at their start values and "
           "it receives";
}
