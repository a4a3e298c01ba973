// The sizes and frame rates a source offers, read from its caps: every fixed combination of
// pixel format, width, height and frame rate, in the order the caps list them. Ranges (as
// stepwise cameras report them) offer the common sizes and rates that fall within them.
#pragma once

#include <gst/gst.h>

#include <vector>

#include "adapters/gst/video_source_choice.h"

std::vector<VideoFormat> formatsFromCaps(const GstCaps* caps);

// What the test picture offers, and the one it starts with.
std::vector<VideoFormat> testPictureFormats();
VideoFormat defaultTestPictureFormat();
