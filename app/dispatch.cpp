#include "app/dispatch.h"

#include "app/control_colours.h"
#include "app/station_commands.h"

namespace {

intptr_t answerColourMessage(const Event& event) {
    // wParam carries the colours to fill in; without one the answer is the brush alone.
    DeviceColours unused;
    DeviceColours* colours =
        event.wParam ? reinterpret_cast<DeviceColours*>(event.wParam) : &unused;
    return answerControlColour(static_cast<int>(event.lParam), *colours);
}

// A stream failed or could not be opened: say why and drop it, so that the next Receive or
// Transmit opens a new one. A loss reported by a stream already replaced leaves the new one.
void handleSoundLost(Station& station, const Event& event) {
    station.ports.window->showStatus(event.text);
    const bool input = event.wParam == 0;
    const SoundStream* current =
        input ? station.audio.inputStream.get() : station.audio.outputStream.get();
    if (!current || static_cast<intptr_t>(current->serial()) != event.lParam) return;
    if (input) {
        closeInputStream(station);
    } else {
        closeOutputStream(station);
    }
}

}  // namespace

intptr_t dispatchWindowEvent(Station& station, const Event& event) {
    prepareForEvent(station);
    switch (event.message) {
        case WM_CTLCOLORDLG:
            return kBackgroundBrush;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORLISTBOX:
            return answerColourMessage(event);
        case MM_WIM_OPEN:
            handleInputOpened(station);
            return 0;
        case MM_WIM_DATA:
            handleInputData(station, reinterpret_cast<WaveHeader*>(event.lParam));
            return 0;
        case MM_WOM_DONE:
            handleOutputDone(station, reinterpret_cast<WaveHeader*>(event.lParam));
            return 0;
        case WM_APP_SOUND_LOST:
            handleSoundLost(station, event);
            return 0;
        case WM_APP_STATUS:
            station.ports.window->showStatus(event.text);
            return 0;
        default:
            return 0;
    }
}
