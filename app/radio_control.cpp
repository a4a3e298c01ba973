// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/radio_control.h"

#include "adapters/qt/radio_dialog.h"
#include "adapters/qt/radio_settings.h"

namespace {

void useRadio(MainWindow& window, RadioKeying& radio, const RadioSetup& setup) {
    std::string error;
    radio.configure(pushToTalkOpener(setup.ptt, error), setup.keying);
    if (!error.empty()) window.showStatus("The radio cannot be keyed: " + error);
}

}  // namespace

RadioControl::RadioControl(MainWindow& window, RadioKeying& radio)
    : window_(window), radio_(radio) {
    useRadio(window_, radio_, loadRadioSetup());
}

void RadioControl::chooseRadio() {
    RadioDialog dialog(loadRadioSetup(), &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    saveRadioSetup(dialog.setup());
    window_.showStatus("Push-to-talk: " + pttChoiceText(dialog.setup().ptt) +
                       (radio_.keyed() ? ", from the next transmission on" : ""));
    useRadio(window_, radio_, dialog.setup());
}
