// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/transmit_source.h"

namespace {

// Cameras can take a second or two to deliver their first picture.
constexpr std::chrono::seconds kFirstFrameTimeout{5};

}  // namespace

std::unique_ptr<LiveTransmitSource> LiveTransmitSource::open(const VideoSourceChoice& spec,
                                                             PictureFit fit, std::string& error) {
    std::unique_ptr<LiveTransmitSource> live(new LiveTransmitSource);
    // Qt allows one application object per process, so one is made only when there is none, and
    // before the feed that needs it. It keeps references to argc_ and argv_, which is why they are
    // members.
    if (!QCoreApplication::instance()) {
        live->application_ = std::make_unique<QCoreApplication>(live->argc_, live->argv_);
    }
    live->feed_ = SourcePictureFeed::open(spec, fit, kFirstFrameTimeout, error);
    if (!live->feed_) {
        // Dropping live here also ends an application made above.
        return nullptr;
    }
    return live;
}

void LiveTransmitSource::setStatusHandler(VideoPipeline::StatusHandler handler) {
    feed_->setStatusHandler(std::move(handler));
}
