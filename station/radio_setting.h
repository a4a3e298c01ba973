// SPDX-License-Identifier: GPL-3.0-or-later
// The radio the station keys: chosen in the Radio dialog or given, keyed from the next
// transmission on, and shown in the view with whether it is keyed and why it is not.
#pragma once

#include "ports/radio_chooser.h"

struct Station;

// Keys the radio so; says on the status line when it cannot be keyed.
void useRadio(Station& station, const RadioChoice& choice);
// The Radio dialog: what is chosen is named on the status line and used.
void chooseRadio(Station& station);
// The view's radio brought up to date with the keying, which the sound threads key and
// release.
void showRadioState(Station& station);
