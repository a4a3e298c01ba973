// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/radio_setting.h"

#include "station/station.h"
#include "station/status_messages.h"

// Applies a choice of radio to the station's keying and mirrors the outcome in the view.
// chooseRadio takes the choice from the dialog and hands it to useRadio, which configures the
// keying, keeps an opener's error in station.radioFailure and ends with showRadioState. There a
// failure from the keying itself takes precedence over the stored one.
void useRadio(Station& station, const RadioChoice& choice) {
    if (!station.radio || !station.ports.pushToTalk) return;
    std::string error;
    // The keying is configured even when the opener reports an error, so the earlier setup does
    // not remain the chosen one.
    station.radio->configure(station.ports.pushToTalk->opener(choice, error), choice.keying);
    station.view.radio.pushToTalk = choice.pushToTalk;
    station.radioFailure = error.empty() ? std::string() : "The radio cannot be keyed: " + error;
    if (!error.empty()) reportFailure(station, station.radioFailure);
    showRadioState(station);
}

void chooseRadio(Station& station) {
    if (!station.ports.radio) return;
    const std::optional<RadioChoice> chosen = station.ports.radio->chooseRadio();
    if (!chosen) return;
    // While keyed, configure holds the new setup back until release, hence the different wording.
    const bool keyed = station.radio && station.radio->keyed();
    tellOperator(station, "Push-to-talk: " + chosen->pushToTalk +
                              (keyed ? ", from the next transmission on" : ""));
    useRadio(station, *chosen);
}

void showRadioState(Station& station) {
    if (!station.radio) return;
    RadioView& shown = station.view.radio;
    shown.keyed = station.radio->keyed();
    const std::string stopped = station.radio->failure();
    shown.failure = stopped.empty() ? station.radioFailure : stopped;
}
