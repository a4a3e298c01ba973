// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the video source tests: sources in one colour, waiting for frames while Qt's
// event loop runs, and files to open, videos among them.
#pragma once

#include <gst/gst.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <fstream>
#include <string>

#include "adapters/gst/gst_setup.h"
#include "adapters/gst/video_source_choice.h"
#include "tests/support/qt_application.h"

inline VideoSourceChoice solidTestPicture(QRgb colour) {
    VideoSourceChoice spec;
    spec.kind = VideoSourceKind::testPicture;
    spec.solidColour = 0xFF000000u | colour;
    return spec;
}

template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 8000) {
    testApplication();
    return QTest::qWaitFor(condition, timeoutMs);
}

inline bool allPixelsAre(const QImage& image, QRgb colour) {
    if (image.isNull()) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu)) {
                return false;
            }
        }
    }
    return true;
}

inline void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Runs a gst-launch style pipeline until its end; false with error set when it fails.
inline bool runPipelineToEnd(const std::string& description, std::string& error) {
    ensureGstreamer();
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
    if (parseError) {
        error = parseError->message;
        g_clear_error(&parseError);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (!finished) {
        error = end ? "the pipeline failed" : "the pipeline did not finish";
    }
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return finished;
}

// A video of a still picture file: frames JPEG frames at 10 a second in AVI.
inline bool writeStillVideo(const std::string& picture, const std::string& video, int frames,
                            std::string& error) {
    return runPipelineToEnd("filesrc location=" + picture +
                                " ! pngdec ! imagefreeze num-buffers=" + std::to_string(frames) +
                                " ! videoconvert ! video/x-raw,framerate=10/1 ! jpegenc "
                                "quality=100 ! avimux ! filesink location=" +
                                video,
                            error);
}
