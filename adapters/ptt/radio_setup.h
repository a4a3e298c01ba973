// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the operator sets about keying the radio: the push-to-talk method and its times.
#pragma once

#include "adapters/ptt/ptt_choice.h"

struct RadioSetup {
    PttChoice ptt;
    KeyingTimes keying;
};
