// What a headless transmitter sends: the picture of one IMAGE argument, or with
// --source camera[:NAME]|test|FILE a live source whose newest frame goes into every frame sent
// (a FILE that is a picture is sent as IMAGE is).
#pragma once

#include <QCoreApplication>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/options.h"
#include "platform/gst/source_picture_feed.h"
#include "platform/window.h"

// Fills picture, or live for a camera, the test picture or a video; false with error set
// for a missing or doubled choice or a picture that cannot be read.
bool readTransmitSource(const ParsedOptions& parsed, const std::string& command,
                        BottomUpImage& picture, std::optional<VideoSourceChoice>& live,
                        std::string& error);

// A running live source for the headless station, with the QCoreApplication that its frames
// need to reach this thread when the program has none.
class LiveTransmitSource {
  public:
    static std::unique_ptr<LiveTransmitSource> open(const VideoSourceChoice& spec,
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
