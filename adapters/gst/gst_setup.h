// SPDX-License-Identifier: GPL-3.0-or-later
// GStreamer is initialised once per process, from whichever thread first needs it.
#pragma once

void ensureGstreamer();
