// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the station's streams to other sound devices: the open streams are dropped while the
// mode stays, the sound layer is changed, and the streams the mode needs are opened again on
// it (an output that was playing plays again). The status line names the devices moved to, or
// why they cannot be used.
#pragma once

#include "ports/sound_devices_chooser.h"

struct Station;

// The devices the station's sound layer was opened on, before it starts.
void noteSoundDevices(Station& station, const SoundDevices& devices);
// The Sound devices dialog, and the devices chosen in it used at once.
void chooseSoundDevices(Station& station);
// Moves the streams to devices (ChooseDevices).
void useSoundDevices(Station& station, const SoundDevices& devices);
// A device in use is there again: the streams the mode wants and lacks are opened now rather
// than at the next retry.
void reopenMissingStreams(Station& station);

// Closes both streams and keeps what the mode wants of them.
void dropSoundStreams(Station& station);
// Opens the streams the mode wants: the input recording, the output as it was.
void reopenSoundStreams(Station& station);
