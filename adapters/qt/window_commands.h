// SPDX-License-Identifier: GPL-3.0-or-later
// The command each control and menu item of the station window gives when it is clicked, by
// its id; a scroll bar's names the setting it moves.
#pragma once

#include <optional>

#include "ports/station_command.h"

std::optional<StationCommand> windowCommandOf(int id);
