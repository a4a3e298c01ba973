// SPDX-License-Identifier: GPL-3.0-or-later
// How the station comes back from a lost sound stream. Given a timer (the window, and the
// headless station when it keeps going), a stream that the operator's mode needs is opened
// again after a pause that doubles from 0.5 s up to 2 s while the openings fail, and carries
// on in the same mode once it announces itself: an input records again, an output that was
// playing plays again. The status line says what was lost, when the next try comes, and that
// the stream is back. Without a timer a lost stream stays closed until the next command.
#pragma once

#include <chrono>
#include <cstdint>

#include "ports/events.h"

struct Station;

// The pause before the next opening after failures failed ones in a row.
std::chrono::milliseconds retryPause(uint32_t failures);

// SoundOpened: the input starts recording; a stream that came back after a loss says so.
void handleSoundOpened(Station& station, const SoundOpened& opened);
// SoundLost: says why, drops the stream and, when the mode still needs it, plans a retry.
void handleSoundLost(Station& station, const SoundLost& lost);
// SoundRetryDue: opens the direction again, unless a command has changed it since.
void handleSoundRetryDue(Station& station, const SoundRetryDue& due);
