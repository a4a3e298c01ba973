// SPDX-License-Identifier: GPL-3.0-or-later
// Where the station asks the operator how the radio is keyed: the window's front end shows its
// Radio dialog and keys the radio as chosen. The headless station has none.
#pragma once

class RadioChooser {
  public:
    virtual ~RadioChooser() = default;
    virtual void chooseRadio() = 0;
};
