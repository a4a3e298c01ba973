// SPDX-License-Identifier: GPL-3.0-or-later
// What the GStreamer pipelines share: the text of an error message on a bus, and a BGRx video
// sample as a QImage.
#pragma once

#include <gst/gst.h>

#include <QImage>
#include <string>

// The largest decoded frame taken, 8192 pixels a side: a few bytes of a damaged file can
// claim far more, and GStreamer's conversion overflows from 23170 a side.
inline constexpr const char* kDecodedFrameCaps = "video/x-raw,width=[1,8192],height=[1,8192]";

std::string gstErrorText(GstMessage* message);

// The first error waiting on the pipeline's bus, or fallback when there is none.
std::string pendingGstError(GstElement* pipeline, const char* fallback);
// Whether an error waits on the pipeline's bus, which keeps it for pendingGstError; the other
// messages before it are dropped.
bool hasPendingGstError(GstElement* pipeline);

// A sample of video/x-raw,format=BGRx as a Format_RGB32 picture; null when it cannot be read.
QImage imageOfSample(GstSample* sample);
