#include "station/station_mode.h"

#include "signal/signal_format.h"
#include "station/control_ids.h"
#include "station/station.h"

void showStationMode(Station& station) {
    WindowPort& window = *station.ports.window;
    const StationMode mode = station.mode;
    window.setCheck(kReceiveButtonId, mode == StationMode::receive);
    window.setCheck(kTransmitButtonId, mode == StationMode::transmit);
    window.setCheck(kTxRxButtonId, mode == StationMode::transmitAndReceive);
    window.setCheck(kRate8000CommandId, station.state.inputRate == kLowRate);
    window.setCheck(kRate11025CommandId, station.state.inputRate == kHighRate);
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
    return "Mode: Receive";
}

std::string rateResetText(int32_t rate) {
    const char* frames = rate == kHighRate ? "1.9fps" : "1.4fps";
    return std::string(frames) + " (" + std::to_string(rate) +
           " samples/s): the station was reset; the trims are back at their start values and "
           "it receives";
}
