// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/gst_frames.h"

#include <gst/video/video.h>

#include <algorithm>

// Turns what GStreamer hands out into plain C++ and Qt values: error messages into text, and
// decoded samples into a QImage that owns its pixels. A waiting loop can look with
// hasPendingGstError and still get the text later from pendingGstError, which takes the error off
// the bus. References and mappings obtained in these functions are released in them, while the
// message given to gstErrorText and the sample given to imageOfSample stay the caller's.
std::string gstErrorText(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

std::string pendingGstError(GstElement* pipeline, const char* fallback) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!message) {
        return fallback;
    }
    std::string text = gstErrorText(message);
    gst_message_unref(message);
    return text;
}

bool hasPendingGstError(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    bool found = false;
    while (GstMessage* message = gst_bus_peek(bus)) {
        // Peek and pop each hand over a reference, hence the two unrefs for a message that is
        // dropped. An error is only peeked at, so it stays at the head of the bus.
        found = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        gst_message_unref(message);
        if (found) break;
        gst_message_unref(gst_bus_pop(bus));
    }
    gst_object_unref(bus);
    return found;
}

QImage imageOfSample(GstSample* sample) {
    GstVideoInfo info;
    GstVideoFrame frame;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        return {};
    }
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const auto* pixels = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    QImage image(width, height, QImage::Format_RGB32);
    // A picture too large for a QImage is null.
    if (image.isNull()) {
        gst_video_frame_unmap(&frame);
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // Rows in the buffer may be padded, so the source advances by stride while only the width
        // * 4 picture bytes are copied.
        std::copy_n(pixels + static_cast<ptrdiff_t>(y) * stride, width * 4, image.scanLine(y));
    }
    gst_video_frame_unmap(&frame);
    return image;
}
