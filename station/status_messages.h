// SPDX-License-Identifier: GPL-3.0-or-later
// The station's messages to its operator: each is added to the view's history with the time
// it was posted (the oldest dropped past kMessageHistoryLength) and reaches the window, the
// terminal or a log when the view is next published.
#pragma once

#include <string>

#include "ports/station_view.h"

struct Station;

void tellOperator(Station& station, std::string text);
void reportFailure(Station& station, std::string text);
void postMessage(Station& station, std::string text, MessageKind kind);

// Adds a message posted at time to history, numbered after the newest one.
void addStatusMessage(std::vector<StatusMessage>& history, std::string text, MessageKind kind,
                      std::chrono::system_clock::time_point time);
