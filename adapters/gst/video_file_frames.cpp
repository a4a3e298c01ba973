// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/video_file_frames.h"

#include <gst/app/gstappsink.h>

#include "adapters/gst/gst_frames.h"
#include "adapters/gst/gst_setup.h"

namespace {

// How long a frame may take to decode before the file counts as broken.
constexpr GstClockTime kFrameTimeout = 10 * GST_SECOND;
// How often the bus is looked at while a frame is awaited: an error there (a file GStreamer
// cannot type, a sound file without a picture) ends the wait, which no frame would.
constexpr GstClockTime kBusLook = 20 * GST_MSECOND;

// The time must be valid: GST_CLOCK_TIME_NONE is the largest 64-bit value and would become an
// enormous number of seconds. 1500000000 ns gives 1.5.
double secondsOf(GstClockTime time) {
    return static_cast<double>(time) / GST_SECOND;
}

}  // namespace

// Starts the pipeline and pulls the first frame into next_, so a file without a readable picture
// fails here and not at the first question. The appsink holds at most two frames and, with
// drop=false, blocks the decoder until one is taken.
std::unique_ptr<VideoFileFrames> VideoFileFrames::open(const std::string& path,
                                                       std::string& error) {
    ensureGstreamer();
    std::unique_ptr<VideoFileFrames> frames(new VideoFileFrames);
    GError* parseError = nullptr;
    frames->pipeline_ =
        gst_parse_launch((std::string("filesrc name=file ! decodebin ! ") + kDecodedFrameCaps +
                          " ! videoconvert ! video/x-raw,format=BGRx "
                          "! appsink name=frames sync=false max-buffers=2 drop=false")
                             .c_str(),
                         &parseError);
    if (parseError) {
        error = parseError->message;
        g_clear_error(&parseError);
        return nullptr;
    }
    GstElement* file = gst_bin_get_by_name(GST_BIN(frames->pipeline_), "file");
    // The path is set as a property rather than written into the launch text, where spaces or
    // quotes in it would be parsed as syntax.
    g_object_set(file, "location", path.c_str(), nullptr);
    gst_object_unref(file);
    frames->sink_ = gst_bin_get_by_name(GST_BIN(frames->pipeline_), "frames");
    if (gst_element_set_state(frames->pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        !frames->pull(error) || frames->next_.isNull()) {
        // pull leaves the error empty when the stream ended without a frame; the fallback text
        // then gives the reason.
        if (error.empty()) error = pendingGstError(frames->pipeline_, "it holds no picture");
        return nullptr;
    }
    return frames;
}

VideoFileFrames::~VideoFileFrames() {
    if (sink_) gst_object_unref(sink_);
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
}

// Replaces next_ and its times with the following sample. The wait is cut into 20 ms steps, at
// most 500 of them for the 10 seconds, with a look at the end of stream and the bus after each
// empty one.
bool VideoFileFrames::pull(std::string& error) {
    GstAppSink* sink = GST_APP_SINK(sink_);
    GstSample* sample = nullptr;
    bool failed = false;
    for (GstClockTime waited = 0; !sample && !failed && waited < kFrameTimeout;
         waited += kBusLook) {
        sample = gst_app_sink_try_pull_sample(sink, kBusLook);
        failed = !sample && (gst_app_sink_is_eos(sink) || hasPendingGstError(pipeline_));
    }
    if (!sample) {
        ended_ = true;
        next_ = {};
        // At a plain end the error is left as it is, which is how frameAt tells the end from a
        // failure. Otherwise the text comes from the error hasPendingGstError left on the bus, or,
        // without one, from the timeout.
        if (!gst_app_sink_is_eos(sink)) {
            error = pendingGstError(pipeline_, "a frame took too long to decode");
        }
        return false;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstClockTime start = GST_BUFFER_PTS(buffer);
    const GstClockTime duration = GST_BUFFER_DURATION(buffer);
    // A frame without a time follows the one before it.
    nextFrom_ = GST_CLOCK_TIME_IS_VALID(start) ? secondsOf(start) : end_;
    end_ = nextFrom_ + (GST_CLOCK_TIME_IS_VALID(duration) ? secondsOf(duration) : 0.0);
    next_ = imageOfSample(sample);
    gst_sample_unref(sample);
    if (next_.isNull()) {
        error = "a frame cannot be read";
        return false;
    }
    return true;
}

bool VideoFileFrames::frameAt(double seconds, QImage& frame, std::string& error) {
    error.clear();
    // Keeps one frame ahead: shown_ may be given out only once next_ is known to start later than
    // the moment asked for. With frames from 0.00, 0.04 and 0.08, asking for 0.05 moves on until
    // the 0.04 frame is shown and the 0.08 one waits. Frames passed over are gone, so the times
    // asked for should not go backwards.
    while (!ended_ && (shown_.isNull() || nextFrom_ <= seconds)) {
        shown_ = next_;
        if (!pull(error) && !error.empty()) return false;
    }
    // The last frame has no successor to limit it, so its end time does. A last frame from 2.00
    // lasting 0.04 is given for 2.03 but not for 2.04.
    if (seconds >= end_ && ended_) return false;
    frame = shown_;
    return true;
}
