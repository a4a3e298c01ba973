#include "station/station_events.h"

#include "station/station_commands.h"

namespace {

// A stream failed or could not be opened: say why and drop it, so that the next Receive or
// Transmit opens a new one. A loss reported by a stream already replaced leaves the new one.
void handleSoundLost(Station& station, const SoundLost& lost) {
    station.ports.window->showStatus(lost.reason);
    if (!fromOpenStream(station.audio, lost.sound)) return;
    if (lost.sound.direction == SoundDirection::input) {
        closeInputStream(station);
    } else {
        closeOutputStream(station);
    }
}

}  // namespace

void handleStationEvent(Station& station, const Event& event) {
    prepareForEvent(station);
    if (const auto* opened = std::get_if<SoundOpened>(&event)) {
        handleInputOpened(station, opened->sound);
    } else if (const auto* recorded = std::get_if<BufferRecorded>(&event)) {
        handleInputData(station, recorded->sound);
    } else if (const auto* played = std::get_if<BufferPlayed>(&event)) {
        handleOutputDone(station, played->sound);
    } else if (const auto* lost = std::get_if<SoundLost>(&event)) {
        handleSoundLost(station, *lost);
    } else if (const auto* status = std::get_if<StatusText>(&event)) {
        station.ports.window->showStatus(status->text);
    }
}
