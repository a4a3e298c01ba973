// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes and frame rates a source offers, read from its caps: every fixed combination of
// pixel format, width, height and frame rate, in the order the caps list them. Ranges (as
// stepwise cameras report them) offer the common sizes and rates that fall within them.
#pragma once

#include <gst/gst.h>

#include <vector>

#include "adapters/gst/video_source_choice.h"

std::vector<VideoFormat> formatsFromCaps(const GstCaps* caps);

// What the element's pad can give, as the pad's caps query answers it, narrowed to
// restriction (caps text) unless that is null. Does not block: the element answers itself.
std::vector<VideoFormat> formatsOfPad(GstElement* element, const char* padName,
                                      const char* restriction);
// The format negotiated on the pad; empty before negotiation.
VideoFormat currentFormatOfPad(GstElement* element, const char* padName);

// The format the test picture starts with.
VideoFormat defaultTestPictureFormat();
