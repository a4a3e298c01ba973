// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Radio dialog: the push-to-talk setting remembered across runs, given to the
// station's radio keying at start and each time the Radio dialog (the station's ChooseRadio)
// is accepted. A radio that cannot be opened is named on the status line; each transmission
// tries it again.
#pragma once

#include "adapters/qt/main_window.h"
#include "ports/radio_chooser.h"
#include "station/radio_keying.h"
#include "station/station.h"

class RadioControl : public RadioChooser {
  public:
    // Keys the radio as remembered.
    RadioControl(Station& station, MainWindow& window, RadioKeying& radio);
    void chooseRadio() override;

  private:
    Station& station_;
    MainWindow& window_;
    RadioKeying& radio_;
};
