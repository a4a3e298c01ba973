// SPDX-License-Identifier: GPL-3.0-or-later
// Live pictures for a transmitter without a window: the newest frame of a camera, the test
// picture or a video file, made into the TX screen's picture exactly as a picture file is
// (93 x 120 is used pixel for pixel, any other size is first brought to 93 x 120 as the fit
// says).
// Frames reach the caller's thread as queued calls, taken whenever it asks for the latest
// picture: the caller's thread needs a QCoreApplication but no running event loop.
#pragma once

#include <QImage>
#include <chrono>
#include <memory>
#include <string>

#include "adapters/gst/video_pipeline.h"
#include "files/picture_fit.h"
#include "ports/window.h"

// "camera" (the first camera), "camera:NAME" (by name or device path), "test", or a file:
// a picture Qt reads, else a video. false with error set for a file that does not exist.
bool parseSourceArgument(const std::string& text, VideoSourceChoice& spec, std::string& error);

class SourcePictureFeed {
  public:
    // Starts the source and waits up to firstFrameTimeout for its first frame; nullptr with
    // error set when it does not start or sends nothing in that time.
    static std::unique_ptr<SourcePictureFeed> open(const VideoSourceChoice& spec, PictureFit fit,
                                                   std::chrono::milliseconds firstFrameTimeout,
                                                   std::string& error);

    // Errors of the running source (a camera unplugged...); the last frame stays.
    void setStatusHandler(VideoPipeline::StatusHandler handler);

    // The picture of the newest frame that has arrived.
    void latestImage(BottomUpImage& image);

  private:
    SourcePictureFeed(std::unique_ptr<VideoPipeline> pipeline, PictureFit fit);
    void takeArrivedFrames();

    std::unique_ptr<VideoPipeline> pipeline_;
    PictureFit fit_;
};
