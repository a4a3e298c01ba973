// Ctrl-C and termination requests for the headless commands: the signal only raises a flag,
// which the event loop reads so that it can shut the station down cleanly.
#pragma once

void catchStopSignals();
bool stopRequested();
