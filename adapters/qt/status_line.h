// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's two lines from the view's messages: the newest, and above it the one
// before, so that two notices given at once (no sound server, no camera) are both read. The
// same text posted again in a row is counted on one line, "... (3 times)", not repeated.
#pragma once

#include <string>
#include <vector>

#include "ports/station_view.h"

struct StatusLineTexts {
    // Empty when there is none.
    std::string previous;
    std::string latest;
    bool operator==(const StatusLineTexts&) const = default;
};

StatusLineTexts statusLineTexts(const std::vector<StatusMessage>& messages);
