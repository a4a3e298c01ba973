#include "station/dispatch.h"

#include "station/station_commands.h"

namespace {

// A stream failed or could not be opened: say why and drop it, so that the next Receive or
// Transmit opens a new one. A loss reported by a stream already replaced leaves the new one.
void handleSoundLost(Station& station, const Event& event) {
    station.ports.window->showStatus(event.text);
    if (!fromOpenStream(station.audio, event.sound)) return;
    if (event.sound.direction == SoundDirection::input) {
        closeInputStream(station);
    } else {
        closeOutputStream(station);
    }
}

}  // namespace

void dispatchWindowEvent(Station& station, const Event& event) {
    prepareForEvent(station);
    switch (event.message) {
        case WM_APP_SOUND_OPENED:
            handleInputOpened(station, event.sound);
            return;
        case WM_APP_SOUND_RECORDED:
            handleInputData(station, event.sound);
            return;
        case WM_APP_SOUND_PLAYED:
            handleOutputDone(station, event.sound);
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
