// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_events.h"

#include "station/on_air.h"
#include "station/sound_device_change.h"
#include "station/sound_recovery.h"
#include "station/station_commands.h"
#include "station/station_identification.h"
#include "station/status_messages.h"
#include "station/view_publishing.h"

// Passes each queued event to the handler for its type, between the same preparation and
// publishing that commands get. The tests form one chain, so a single branch runs for an event,
// and a type without a branch only gets the steps around it. Handlers change the station and its
// view; the window sees the result in the one publishView at the end.
void handleStationEvent(Station& station, const Event& event) {
    prepareForEvent(station);
    if (const auto* opened = std::get_if<SoundOpened>(&event)) {
        handleSoundOpened(station, *opened);
    } else if (const auto* arrived = std::get_if<InputSamples>(&event)) {
        handleInputSamples(station, *arrived);
    } else if (const auto* recorded = std::get_if<BufferRecorded>(&event)) {
        handleInputData(station, recorded->sound);
    } else if (const auto* played = std::get_if<BufferPlayed>(&event)) {
        handleOutputDone(station, played->sound);
        // Runs after the played buffer has been handled, since it judges by the number of Morse
        // pieces handed out so far. It may return the station to receive or close the window.
        identifyAfterBufferPlayed(station);
    } else if (const auto* lost = std::get_if<SoundLost>(&event)) {
        handleSoundLost(station, *lost);
    } else if (const auto* status = std::get_if<StatusText>(&event)) {
        postMessage(station, status->text, status->kind);
    } else if (const auto* due = std::get_if<SoundRetryDue>(&event)) {
        handleSoundRetryDue(station, *due);
    } else if (const auto* listed = std::get_if<DevicesListed>(&event)) {
        handleDevicesListed(station, *listed);
    } else if (const auto* ended = std::get_if<RecordingEnded>(&event)) {
        handleInputEnded(station, *ended);
    }
    showOnAir(station);
    publishView(station);
}
