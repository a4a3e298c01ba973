// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Radio dialog: the push-to-talk setting remembered across runs, given to the
// station as SetRadio before it starts and chosen again in the Radio dialog (the station's
// ChooseRadio), which remembers what is accepted.
#pragma once

#include "adapters/qt/main_window.h"
#include "ports/radio_chooser.h"

class RadioControl : public RadioChooser {
  public:
    explicit RadioControl(MainWindow& window) : window_(window) {}
    // The radio as remembered.
    static RadioChoice remembered();
    std::optional<RadioChoice> chooseRadio() override;

  private:
    MainWindow& window_;
};
