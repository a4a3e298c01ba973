// GStreamer is initialised once per process, from whichever thread first needs it.
#pragma once

void ensureGstreamer();
