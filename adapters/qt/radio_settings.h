// SPDX-License-Identifier: GPL-3.0-or-later
// The radio setup remembered across runs, in the "radio" group of the kora settings
// (QSettings organisation and application "kora"): the --ptt form of the method, its
// polarity, and the lead, tail and maximum transmit times. Values that are missing or do not
// read back fall back to the defaults, one by one.
#pragma once

#include "adapters/ptt/radio_setup.h"

RadioSetup loadRadioSetup();
void saveRadioSetup(const RadioSetup& setup);
