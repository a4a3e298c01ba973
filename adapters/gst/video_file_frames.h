// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a video file in the order they are shown, decoded as fast as the machine
// allows rather than in real time, each with the time it is shown from. Asked for the picture
// at a time, it gives the frame on screen at that moment. Nothing runs between two questions
// but GStreamer's own threads, which wait while the next frame is not taken.
#pragma once

#include <gst/gst.h>

#include <QImage>
#include <memory>
#include <string>

class VideoFileFrames {
  public:
    // nullptr with error set (GStreamer's reason) when the file does not start as a video.
    static std::unique_ptr<VideoFileFrames> open(const std::string& path, std::string& error);
    ~VideoFileFrames();
    VideoFileFrames(const VideoFileFrames&) = delete;
    VideoFileFrames& operator=(const VideoFileFrames&) = delete;

    // The frame shown at seconds from the start. false once the video has ended before that
    // moment (error empty), or with error set when decoding fails.
    bool frameAt(double seconds, QImage& frame, std::string& error);

  private:
    VideoFileFrames() = default;
    // The next frame and the time it is shown from; false at the end or an error.
    bool pull(std::string& error);

    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    QImage shown_;
    QImage next_;
    double nextFrom_ = -1;
    // When the last frame stops being shown: the end of the video.
    double end_ = 0;
    bool ended_ = false;
};
