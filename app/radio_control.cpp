// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/radio_control.h"

#include "adapters/qt/radio_dialog.h"
#include "adapters/qt/radio_settings.h"
#include "station/status_messages.h"

namespace {

void useRadio(Station& station, RadioKeying& radio, const RadioSetup& setup) {
    std::string error;
    radio.configure(pushToTalkOpener(setup.ptt, error), setup.keying);
    if (!error.empty()) reportFailure(station, "The radio cannot be keyed: " + error);
}

}  // namespace

RadioControl::RadioControl(Station& station, MainWindow& window, RadioKeying& radio)
    : station_(station), window_(window), radio_(radio) {
    useRadio(station_, radio_, loadRadioSetup());
}

void RadioControl::chooseRadio() {
    RadioDialog dialog(loadRadioSetup(), &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    saveRadioSetup(dialog.setup());
    tellOperator(station_, "Push-to-talk: " + pttChoiceText(dialog.setup().ptt) +
                               (radio_.keyed() ? ", from the next transmission on" : ""));
    useRadio(station_, radio_, dialog.setup());
}
