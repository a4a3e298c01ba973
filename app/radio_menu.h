// The window's Radio menu: the push-to-talk setting remembered across runs, given to the
// station's radio keying at start and each time the Radio dialog is accepted. A radio that
// cannot be opened is named on the status line; each transmission tries it again.
#pragma once

#include "adapters/qt/main_window.h"
#include "station/radio_keying.h"

void installRadioMenu(MainWindow& window, RadioKeying& radio);
