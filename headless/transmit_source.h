// SPDX-License-Identifier: GPL-3.0-or-later
// A live source for a headless transmitter (a camera, the test picture or a video), whose
// newest frame goes into every frame sent.
#pragma once

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>

#include "adapters/gst/source_picture_feed.h"
#include "ports/window.h"

// A running live source for the headless station, with the QCoreApplication that its frames
// need to reach this thread when the program has none.
class LiveTransmitSource {
  public:
    static std::unique_ptr<LiveTransmitSource> open(const VideoSourceChoice& spec, PictureFit fit,
                                                    std::string& error);
    void setStatusHandler(VideoPipeline::StatusHandler handler);
    void latestImage(BottomUpImage& image) { feed_->latestImage(image); }

  private:
    int argc_ = 1;
    char name_[5] = "kora";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
    std::unique_ptr<SourcePictureFeed> feed_;
};
