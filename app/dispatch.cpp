#include "app/dispatch.h"

#include "app/station_commands.h"

namespace {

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

void dispatchWindowEvent(Station& station, const Event& event) {
    prepareForEvent(station);
    switch (event.message) {
        case MM_WIM_OPEN:
            handleInputOpened(station);
            return;
        case MM_WIM_DATA:
            handleInputData(station, reinterpret_cast<WaveHeader*>(event.lParam));
            return;
        case MM_WOM_DONE:
            handleOutputDone(station, reinterpret_cast<WaveHeader*>(event.lParam));
            return;
        case WM_APP_SOUND_LOST:
            handleSoundLost(station, event);
            return;
        case WM_APP_STATUS:
            station.ports.window->showStatus(event.text);
            return;
        default:
            return;
    }
}
