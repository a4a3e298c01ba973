// SPDX-License-Identifier: GPL-3.0-or-later
// One running video source as a GStreamer pipeline:
//   source ! capsfilter ! [decodebin ! [imagefreeze]] ! videoconvert ! videoscale
//          ! videobalance ! video/x-raw,format=BGRx ! appsink
// Frames arrive on GStreamer's streaming thread and reach this object's thread as QImages
// (Format_RGB32) by queued calls, at most one per frame interval; bus errors and the end of a
// video file travel the same way. Nothing else is shared with GStreamer's threads.
// The picture controls are the camera's own (V4L2 colour balance) where it has them, else
// videobalance's; the formats are those the camera or the test picture's caps allow; a file
// offers none and reports its own decoded format.
#pragma once

#include <gst/gst.h>

#include <QImage>
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/gst/video_devices.h"
#include "adapters/gst/video_source_choice.h"

class VideoPipeline : public QObject {
    Q_OBJECT

  public:
    using FrameHandler = std::function<void(const QImage&)>;
    using StatusHandler = std::function<void(const std::string&)>;

    // Starts the source; cameras are looked up in cameras by name or path, and a path under
    // /dev/ that is not listed is opened directly. nullptr with error set when the source does
    // not start: the file cannot be read or decoded, the camera is missing or busy.
    static std::unique_ptr<VideoPipeline> open(const VideoSourceChoice& spec,
                                               const std::vector<VideoDevice>& cameras,
                                               std::string& error);
    ~VideoPipeline() override;

    const VideoSourceChoice& spec() const { return spec_; }

    // Called on this object's thread for each frame let through, and for the source's
    // errors after it started (the preview keeps its last frame).
    void setFrameHandler(FrameHandler handler) { frameHandler_ = std::move(handler); }
    void setStatusHandler(StatusHandler handler) { statusHandler_ = std::move(handler); }
    // Frames closer together than this are dropped on the streaming thread before they are
    // converted; 0 passes all.
    void setFrameInterval(std::chrono::milliseconds interval) {
        frameIntervalMs_.store(static_cast<int>(interval.count()));
    }

    // A source not running sends no frames and costs nothing until it runs again (a camera
    // stays open); it runs from the start.
    void setRunning(bool running);

    // The newest frame delivered to this thread; null before the first.
    const QImage& latestFrame() const { return latest_; }

    std::vector<VideoControl> controls() const;
    void setControl(const std::string& name, int value);

    std::vector<VideoFormat> formats() const { return formats_; }
    // The format chosen last, else the one negotiated at the start; a file's own format.
    VideoFormat format() const;
    // Renegotiates the source to one of formats(); on refusal the previous format stays.
    bool setFormat(const VideoFormat& format, std::string& error);

  private:
    explicit VideoPipeline(const VideoSourceChoice& spec);
    bool build(const std::vector<VideoDevice>& cameras, std::string& error);
    bool play(std::string& error);
    void takeBus();

    static void onPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
    static void onNoMorePads(GstElement* decoder, gpointer self);
    static GstFlowReturn onNewSample(GstElement* sink, gpointer self);
    static GstPadProbeReturn onFrameEntering(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);

    void deliverFrame(const QImage& frame);
    void reportError(const std::string& text);
    void loopToStart();

    VideoSourceChoice spec_;
    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;
    GstElement* sourceCaps_ = nullptr;
    // Where decoded pads of a file source are linked.
    GstElement* decodedEntry_ = nullptr;
    GstElement* balance_ = nullptr;
    std::vector<VideoFormat> formats_;
    // The format chosen last; empty while a camera runs in the format it started with.
    VideoFormat format_;
    QImage latest_;
    FrameHandler frameHandler_;
    StatusHandler statusHandler_;
    std::atomic<int> frameIntervalMs_{0};
    // Touched by the streaming thread only.
    std::chrono::steady_clock::time_point lastFrame_{};
};
