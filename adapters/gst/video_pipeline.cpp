// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/video_pipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/video/colorbalance.h>
#include <gst/video/video.h>

#include <QMetaObject>
#include <algorithm>
#include <cctype>

#include "adapters/gst/gst_frames.h"
#include "adapters/gst/gst_setup.h"
#include "adapters/gst/video_formats.h"

namespace {

// Qt's RGB32 is one native 32-bit word 0xffRRGGBB per pixel.
constexpr const char* kFrameCaps =
    G_BYTE_ORDER == G_LITTLE_ENDIAN ? "video/x-raw,format=BGRx" : "video/x-raw,format=xRGB";
// A camera starts with a raw format of at most 640 x 480 where it has one: enough for the
// preview without decoding or converting large pictures.
constexpr const char* kCameraStartCaps =
    "video/x-raw,width=[1,640],height=[1,480];video/x-raw;image/jpeg";
// A file that neither plays nor fails within this time is taken as unreadable.
constexpr GstClockTime kStartTimeout = 10 * GST_SECOND;

// Keeps the first error only, so build can ask for all its elements in a row and report the first
// one that is missing. The element returned is floating: a bin takes it over, or the caller must
// sink and release it.
GstElement* makeElement(const char* factory, std::string& error) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element && error.empty()) {
        error = std::string("the GStreamer element ") + factory + " is not installed";
    }
    return element;
}

// The filter keeps its own reference to the caps, so the one made here is released. The text must
// be valid caps syntax.
void setCaps(GstElement* capsFilter, const std::string& text) {
    GstCaps* caps = gst_caps_from_string(text.c_str());
    g_object_set(capsFilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

// "BRIGHTNESS" and "Brightness" alike become "Brightness".
std::string controlName(const char* label) {
    std::string name = label ? label : "";
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The cast to unsigned char above is needed because toupper and tolower are undefined for
        // negative values, which a plain char outside ASCII can have.
        name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

// Waits until the pipeline has its first picture ready or reports an error, whichever comes
// first; FAILURE with error set on an error or when neither comes in time.
GstStateChangeReturn awaitStart(GstElement* pipeline, std::string& error) {
    // Messages are popped from the bus here, so the sync handler must not be installed yet: it
    // drops each message before it reaches the queue, and this wait would only time out.
    GstBus* bus = gst_element_get_bus(pipeline);
    const auto filter = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE);
    const gint64 deadline = g_get_monotonic_time() + GST_TIME_AS_USECONDS(kStartTimeout);
    GstStateChangeReturn result = GST_STATE_CHANGE_FAILURE;
    // This text stays when the time runs out; a reported error replaces it and a successful start
    // clears it.
    error = "it does not start";
    for (;;) {
        // The time left is worked out anew in each round, so messages that do not decide the
        // matter cannot stretch the wait beyond the limit.
        const gint64 left = deadline - g_get_monotonic_time();
        GstMessage* message =
            left > 0 ? gst_bus_timed_pop_filtered(bus, left * GST_USECOND, filter) : nullptr;
        if (!message) {
            break;
        }
        const bool failed = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        // An error counts from any element, but ASYNC_DONE only from the pipeline itself; one from
        // an element inside says nothing about the whole.
        const bool done = failed || GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline);
        if (failed) {
            error = gstErrorText(message);
        } else if (done) {
            result = GST_STATE_CHANGE_SUCCESS;
            error.clear();
        }
        gst_message_unref(message);
        if (done) {
            break;
        }
    }
    gst_object_unref(bus);
    return result;
}

}  // namespace

VideoPipeline::VideoPipeline(const VideoSourceChoice& spec) : spec_(spec) {}

// Builds, starts and only then installs the bus handler, because play reads the bus itself while
// it waits. Formats are asked for last, when the source is running and the pads have negotiated.
// On failure the half-built object is destroyed and the reason is returned with the source's
// description in front.
std::unique_ptr<VideoPipeline> VideoPipeline::open(const VideoSourceChoice& spec,
                                                   const std::vector<VideoDevice>& cameras,
                                                   std::string& error) {
    ensureGstreamer();
    std::unique_ptr<VideoPipeline> pipeline(new VideoPipeline(spec));
    std::string reason;
    if (!pipeline->build(cameras, reason) || !pipeline->play(reason)) {
        error = describeSource(spec) + ": " + reason;
        return nullptr;
    }
    pipeline->takeBus();
    switch (spec.kind) {
        case VideoSourceKind::camera:
            // format_ is not set for a camera, so format() reads the size and rate actually
            // negotiated until setFormat chooses one.
            pipeline->formats_ = formatsOfPad(pipeline->source_, "src", nullptr);
            break;
        case VideoSourceKind::testPicture:
            // Offered in the frame layout only, so that a choice needs no conversion.
            pipeline->formats_ = formatsOfPad(pipeline->source_, "src", kFrameCaps);
            pipeline->format_ = defaultTestPictureFormat();
            break;
        case VideoSourceKind::imageFile:
        case VideoSourceKind::videoFile:
            // A file has its one format: the decoded size and rate, shown but not choosable.
            pipeline->format_ = currentFormatOfPad(pipeline->decodedEntry_, "sink");
            break;
    }
    return pipeline;
}

// Going to NULL comes first: it stops the streaming threads, whose callbacks hold a plain pointer
// to this object. Only then are the bus handler and the pipeline given up.
VideoPipeline::~VideoPipeline() {
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(pipeline_);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline_);
    }
}

// Works in two passes: all elements are made first, then added and linked, so a missing plugin is
// found before anything is in the pipeline. Every source ends in the same chain of convert, scale,
// balance, frame caps and sink; only the part before it differs. Cameras and files go through
// decodebin, whose output pads appear while the pipeline starts and are linked in onPadAdded.
bool VideoPipeline::build(const std::vector<VideoDevice>& cameras, std::string& error) {
    pipeline_ = gst_pipeline_new(nullptr);
    GstElement* convert = makeElement("videoconvert", error);
    GstElement* scale = makeElement("videoscale", error);
    balance_ = makeElement("videobalance", error);
    GstElement* frameCaps = makeElement("capsfilter", error);
    GstElement* sink = makeElement("appsink", error);
    GstElement* decoder = nullptr;
    GstElement* decodedSize = nullptr;
    GstElement* freeze = nullptr;

    switch (spec_.kind) {
        case VideoSourceKind::camera: {
            const VideoDevice* camera = findCamera(cameras, spec_.camera);
            // A /dev/ path the monitor did not list is still tried: with no monitor device in the
            // entry, makeCameraElement falls back to v4l2src on that path.
            VideoDevice byPath{spec_.camera, spec_.camera, nullptr};
            if (!camera && spec_.camera.starts_with("/dev/")) {
                camera = &byPath;
            }
            if (!camera) {
                error = spec_.camera.empty() ? "no camera found" : "no such camera";
                break;
            }
            source_ = makeCameraElement(*camera);
            if (!source_) {
                error = "its source element cannot be made";
            }
            sourceCaps_ = makeElement("capsfilter", error);
            decoder = makeElement("decodebin", error);
            break;
        }
        case VideoSourceKind::testPicture:
            source_ = makeElement("videotestsrc", error);
            sourceCaps_ = makeElement("capsfilter", error);
            break;
        case VideoSourceKind::imageFile:
        case VideoSourceKind::videoFile:
            source_ = makeElement("filesrc", error);
            decoder = makeElement("decodebin", error);
            if (spec_.kind == VideoSourceKind::imageFile) {
                freeze = makeElement("imagefreeze", error);
            }
            break;
    }
    if (decoder) decodedSize = makeElement("capsfilter", error);
    GstElement* elements[] = {source_, sourceCaps_, decoder,  decodedSize, freeze,
                              convert, scale,       balance_, frameCaps,   sink};
    if (!error.empty()) {
        for (GstElement* element : elements) {
            if (element) {
                // No bin owns these elements yet, so their floating references are sunk and then
                // released. The members are cleared below because they would point to freed
                // elements; pipeline_ is left to the destructor.
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        source_ = sourceCaps_ = balance_ = nullptr;
        return false;
    }
    for (GstElement* element : elements) {
        if (element) {
            // The bin takes over the floating reference. From here on source_, sourceCaps_ and
            // balance_ are borrowed pointers, valid as long as pipeline_ is.
            gst_bin_add(GST_BIN(pipeline_), element);
        }
    }

    setCaps(frameCaps, kFrameCaps);
    // At most two frames wait, and a newer one pushes out the oldest, so a slow consumer sees
    // recent pictures and never holds up the source. The 2u matters: the property is read from the
    // variable arguments as an unsigned int.
    g_object_set(sink, "max-buffers", 2u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appSink, gpointer self) {
        return onNewSample(GST_ELEMENT(appSink), self);
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    bool linked = gst_element_link_many(convert, scale, balance_, frameCaps, sink, nullptr);
    // Frames the preview has no use for go before they cost a conversion.
    GstPad* entry = gst_element_get_static_pad(convert, "sink");
    gst_pad_add_probe(entry, GST_PAD_PROBE_TYPE_BUFFER, onFrameEntering, this, nullptr);
    gst_object_unref(entry);

    switch (spec_.kind) {
        case VideoSourceKind::camera:
            // decodebin after these caps passes raw pictures through and decodes JPEG, so the rest
            // of the chain sees raw video in both cases.
            setCaps(sourceCaps_, kCameraStartCaps);
            linked = linked && gst_element_link_many(source_, sourceCaps_, decoder, nullptr) &&
                     gst_element_link(decodedSize, convert);
            break;
        case VideoSourceKind::testPicture:
            // A live source produces its frames at the pace of the clock, as a camera does.
            g_object_set(source_, "is-live", TRUE, nullptr);
            if (spec_.solidColour) {
                gst_util_set_object_arg(G_OBJECT(source_), "pattern", "solid-color");
                g_object_set(source_, "foreground-color", static_cast<guint>(*spec_.solidColour),
                             nullptr);
            } else {
                // Shifts the pattern by one pixel per frame, so that a running picture can be told
                // from a frozen one.
                g_object_set(source_, "horizontal-speed", 1, nullptr);
            }
            setCaps(sourceCaps_, capsTextOf(defaultTestPictureFormat()));
            linked = linked && gst_element_link_many(source_, sourceCaps_, convert, nullptr);
            break;
        case VideoSourceKind::imageFile:
        case VideoSourceKind::videoFile:
            // Files have no sourceCaps_; format() and setFormat take its absence to mean that the
            // format is fixed.
            g_object_set(source_, "location", spec_.path.c_str(), nullptr);
            linked = linked && gst_element_link(source_, decoder);
            // A picture file decodes to a single frame. imagefreeze repeats it as a continuous
            // stream, where otherwise the stream would end after one picture.
            linked =
                linked && (freeze ? gst_element_link_many(decodedSize, freeze, convert, nullptr)
                                  : gst_element_link(decodedSize, convert));
            break;
    }
    if (decoder) {
        // Limits the size directly behind the decoder, before any conversion sees the picture. The
        // signals below must be connected before the pipeline starts, since decodebin adds its
        // pads during the start.
        setCaps(decodedSize, kDecodedFrameCaps);
        decodedEntry_ = decodedSize;
        g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), this);
        g_signal_connect(decoder, "no-more-pads", G_CALLBACK(onNoMorePads), this);
    }
    if (!linked) {
        error = "its pipeline cannot be linked";
    }
    return linked;
}

// Only ASYNC needs waiting for; other results, such as SUCCESS or the NO_PREROLL of live sources,
// count as started. After a failure the pipeline is put back to NULL, which releases the device or
// file and lets setFormat try again with other caps. The sync handler must be off during the call,
// as awaitStart and pendingGstError read the bus queue.
bool VideoPipeline::play(std::string& error) {
    GstStateChangeReturn result = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_ASYNC) {
        result = awaitStart(pipeline_, error);
    } else if (result == GST_STATE_CHANGE_FAILURE) {
        error = pendingGstError(pipeline_, "it does not start");
    }
    if (result == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        return false;
    }
    return true;
}

void VideoPipeline::takeBus() {
    GstBus* bus = gst_element_get_bus(pipeline_);
    // The handler is installed before the queue is emptied, so a message posted in between goes to
    // the handler and is not stranded. Messages left over from the start, such as the end of a
    // very short video, are then treated like new ones; onBusMessage releases each of them.
    gst_bus_set_sync_handler(bus, onBusMessage, this, nullptr);
    while (GstMessage* message = gst_bus_pop(bus)) {
        onBusMessage(bus, message, this);
    }
    gst_object_unref(bus);
}

// A file whose streams are all known and none of them pictures: an error, so that the start
// fails at once instead of waiting for a picture that never comes.
void VideoPipeline::onNoMorePads(GstElement* decoder, gpointer self) {
    auto* pipeline = static_cast<VideoPipeline*>(self);
    GstPad* entry = gst_element_get_static_pad(pipeline->decodedEntry_, "sink");
    const bool linked = gst_pad_is_linked(entry);
    gst_object_unref(entry);
    if (linked) {
        return;
    }
    GError* error =
        g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_WRONG_TYPE, "it holds no pictures");
    // Posting takes over the message, and the message has its own copy of the error, so only the
    // local error is freed. awaitStart then finds it on the bus and ends the start with this text.
    gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT(decoder), error, nullptr));
    g_error_free(error);
}

// Runs on a GStreamer thread for each stream decodebin has decoded. The first video pad is linked
// to the size filter; any other pad gets a sink of its own.
void VideoPipeline::onPadAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* pipeline = static_cast<VideoPipeline*>(self);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) {
        // A pad may not have negotiated when it appears; what it could deliver then decides
        // whether it is video.
        caps = gst_pad_query_caps(pad, nullptr);
    }
    const bool video =
        caps && gst_caps_get_size(caps) > 0 &&
        g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/");
    if (caps) {
        gst_caps_unref(caps);
    }
    GstPad* entry = gst_element_get_static_pad(pipeline->decodedEntry_, "sink");
    if (video && !gst_pad_is_linked(entry)) {
        gst_pad_link(pad, entry);
    } else {
        // Sound tracks and further pictures are played into nothing, so that the
        // demuxer is not stopped by an unlinked stream.
        GstElement* drain = gst_element_factory_make("fakesink", nullptr);
        // With async off the sink takes no part in the pipeline's preroll, so the start does not
        // wait for sound to arrive. With sync off it swallows data without keeping to the clock.
        g_object_set(drain, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(pipeline->pipeline_), drain);
        // An element added to a pipeline that is already starting stays in NULL until told
        // otherwise, and would refuse the data.
        gst_element_sync_state_with_parent(drain);
        GstPad* drainPad = gst_element_get_static_pad(drain, "sink");
        gst_pad_link(pad, drainPad);
        gst_object_unref(drainPad);
    }
    gst_object_unref(entry);
}

// Thins out the frames by the time since the last one let through, not by a fixed grid. With an
// interval of 100 ms and a frame every 40 ms, those at 0 and 120 pass and those at 40 and 80 are
// dropped. The interval is loaded atomically because this runs on a streaming thread.
GstPadProbeReturn VideoPipeline::onFrameEntering(GstPad*, GstPadProbeInfo*, gpointer self) {
    auto* pipeline = static_cast<VideoPipeline*>(self);
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds interval(pipeline->frameIntervalMs_.load());
    // A default time point means that no frame has passed yet, so the first one is let through
    // whatever the interval; the start depends on it.
    if (pipeline->lastFrame_ != std::chrono::steady_clock::time_point{} &&
        now - pipeline->lastFrame_ < interval) {
        return GST_PAD_PROBE_DROP;
    }
    pipeline->lastFrame_ = now;
    return GST_PAD_PROBE_OK;
}

void VideoPipeline::setRunning(bool running) {
    // Pausing keeps the pipeline built and its source open, so going on needs no new start. The
    // change is requested but not waited for.
    gst_element_set_state(pipeline_, running ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

// Runs on a streaming thread, so it touches neither latest_ nor the handlers. The picture is
// copied out of GStreamer's buffer here, and the finished QImage goes to the object's own thread
// as a queued call. Qt discards such calls when the object they are addressed to is destroyed
// first.
GstFlowReturn VideoPipeline::onNewSample(GstElement* sink, gpointer self) {
    auto* pipeline = static_cast<VideoPipeline*>(self);
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample) {
        return GST_FLOW_EOS;
    }
    const QImage image = imageOfSample(sample);
    gst_sample_unref(sample);
    if (image.isNull()) {
        // An unreadable frame is skipped and the stream goes on; the last good picture stays.
        return GST_FLOW_OK;
    }
    QMetaObject::invokeMethod(
        pipeline, [pipeline, image] { pipeline->deliverFrame(image); }, Qt::QueuedConnection);
    return GST_FLOW_OK;
}

// Called on whichever thread posts the message, so it only queues the reaction. Restarting from
// here directly would mean a flushing seek on the streaming thread that has just reported its end,
// which can deadlock.
GstBusSyncReply VideoPipeline::onBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* pipeline = static_cast<VideoPipeline*>(self);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        std::string text = gstErrorText(message);
        QMetaObject::invokeMethod(
            pipeline, [pipeline, text] { pipeline->reportError(text); }, Qt::QueuedConnection);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        QMetaObject::invokeMethod(
            pipeline, [pipeline] { pipeline->loopToStart(); }, Qt::QueuedConnection);
    }
    // A sync handler that answers DROP must release the message itself. As all messages are
    // dropped, none pile up in a queue nobody reads, and takeBus can use the same function for
    // those it pops.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void VideoPipeline::deliverFrame(const QImage& frame) {
    // Stored before the handler runs, so latest_ already holds this frame during the call.
    latest_ = frame;
    if (frameHandler_) {
        frameHandler_(frame);
    }
}

void VideoPipeline::reportError(const std::string& text) {
    if (statusHandler_) {
        statusHandler_(describeSource(spec_) + ": " + text);
    }
}

void VideoPipeline::loopToStart() {
    // Only a video file is wound back; for other kinds the seek is not even tried and the end is
    // reported. The flush clears the ended state, so that the stream can run again without a
    // restart. A failed seek is reported the same way.
    if (spec_.kind != VideoSourceKind::videoFile ||
        !gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0)) {
        reportError("the source has ended");
    }
}

namespace {

// Prefers the source's own controls, such as a camera's brightness, when it has at least one.
// Otherwise the videobalance element in the chain does the adjusting. controls and setControl both
// choose through here and so act on the same element; the pointer is borrowed.
GstColorBalance* colourBalanceOf(GstElement* source, GstElement* balance) {
    if (source && GST_IS_COLOR_BALANCE(source) &&
        gst_color_balance_list_channels(GST_COLOR_BALANCE(source))) {
        return GST_COLOR_BALANCE(source);
    }
    return balance ? GST_COLOR_BALANCE(balance) : nullptr;
}

}  // namespace

std::vector<VideoControl> VideoPipeline::controls() const {
    std::vector<VideoControl> controls;
    GstColorBalance* balance = colourBalanceOf(source_, balance_);
    if (!balance) {
        return controls;
    }
    // The channel list belongs to the element and is not freed.
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        auto* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        controls.push_back({controlName(channel->label), channel->min_value, channel->max_value,
                            gst_color_balance_get_value(balance, channel)});
    }
    return controls;
}

void VideoPipeline::setControl(const std::string& name, int value) {
    GstColorBalance* balance = colourBalanceOf(source_, balance_);
    if (!balance) {
        return;
    }
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        auto* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        // Compared in the spelling controls() gives out. An unknown name changes nothing, and a
        // value outside the channel's range is moved to the nearest end: 300 becomes 255 for a
        // channel from 0 to 255.
        if (controlName(channel->label) == name) {
            gst_color_balance_set_value(balance, channel,
                                        std::clamp(value, channel->min_value, channel->max_value));
        }
    }
}

VideoFormat VideoPipeline::format() const {
    // A known format is returned as it is, and so is a file's even when empty. What remains is a
    // camera still on its start caps, whose choice is read from the filter behind it.
    if (format_.width > 0 || !sourceCaps_) {
        return format_;
    }
    return currentFormatOfPad(sourceCaps_, "src");
}

// Restarts the pipeline with new source caps and, when the source refuses them, returns to the
// earlier ones. Only a format from formats_ is accepted, compared in all its fields. The return
// value speaks of the new format alone: it is false even when the earlier one runs again.
bool VideoPipeline::setFormat(const VideoFormat& format, std::string& error) {
    if (!sourceCaps_ || std::ranges::find(formats_, format) == formats_.end()) {
        error = describeSource(spec_) + " does not offer " + describeFormat(format);
        return false;
    }
    GstBus* bus = gst_element_get_bus(pipeline_);
    // play waits on the bus queue, which stays empty while the sync handler is installed; takeBus
    // puts it back at the end on both paths.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // READY stops the data flow while keeping the elements, so the new caps are negotiated from
    // the beginning.
    gst_element_set_state(pipeline_, GST_STATE_READY);
    setCaps(sourceCaps_, capsTextOf(format));
    std::string reason;
    bool played = play(reason);
    if (played) {
        format_ = format;
    } else {
        error = describeSource(spec_) + " refused " + describeFormat(format) + ": " + reason;
        // format_ still holds the format from before the attempt. A camera that never had one
        // chosen goes back to its start caps. The error text is already complete, so reason can be
        // reused for the second start.
        setCaps(sourceCaps_, format_.width > 0 ? capsTextOf(format_) : kCameraStartCaps);
        play(reason);
    }
    takeBus();
    return played;
}
