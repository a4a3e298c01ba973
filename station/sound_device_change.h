// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the station's streams to other sound devices: the open streams are dropped while the
// mode stays, the sound layer is changed, and the streams the mode needs are opened again on
// it (an output that was playing plays again).
#pragma once

struct Station;

// Closes both streams and keeps what the mode wants of them.
void dropSoundStreams(Station& station);
// Opens the streams the mode wants: the input recording, the output as it was.
void reopenSoundStreams(Station& station);
