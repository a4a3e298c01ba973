// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C, termination requests and a closed terminal (SIGINT, SIGTERM, SIGHUP) for the
// commands and the window: the signal only raises a flag, which the event loop reads so that
// it can shut the station down cleanly.
#pragma once

void catchStopSignals();
bool stopRequested();
