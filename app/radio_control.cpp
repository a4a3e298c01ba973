// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/radio_control.h"

#include "adapters/ptt/ptt_factory.h"
#include "adapters/qt/radio_dialog.h"
#include "adapters/qt/radio_settings.h"

// Reads the stored setup afresh on each call, so the result includes a choice saved by
// chooseRadio() earlier in the same run.
RadioChoice RadioControl::remembered() {
    return radioChoiceOf(loadRadioSetup());
}

std::optional<RadioChoice> RadioControl::chooseRadio() {
    RadioDialog dialog(loadRadioSetup(), &window_);
    // A dialog that is not accepted writes nothing.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    saveRadioSetup(dialog.setup());
    return radioChoiceOf(dialog.setup());
}
