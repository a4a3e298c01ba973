// SPDX-License-Identifier: GPL-3.0-or-later
// What the station window remembers of what it sends, in the settings file: the callsign,
// the caption (text, top or bottom, small or large), the Morse identification (on or off,
// speed, tone) and the fit. A value missing or not one of ours keeps its default, one by one;
// the callsign and caption only as far as they can be drawn. The pictures chosen to send are
// not kept: a new run sends the TX screen's source.
#pragma once

#include "adapters/qt/settings_file.h"
#include "ports/identification.h"
#include "ports/transmit_plan.h"

Identification rememberedIdentification(const SettingsFile& file);
void rememberIdentification(SettingsFile& file, const Identification& identification);
PictureFit rememberedPictureFit(const SettingsFile& file);
void rememberPictureFit(SettingsFile& file, PictureFit fit);
