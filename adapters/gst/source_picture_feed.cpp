// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/source_picture_feed.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <thread>

#include "files/picture_loading.h"
#include "rx/picture_file.h"

// Turns a source named in text into pictures to transmit, without an event loop. The parsed choice
// goes to open, which starts a pipeline and polls it until a first frame is there; after that
// latestImage hands out the newest frame on request. Frames and errors wait as queued calls to the
// pipeline until takeArrivedFrames delivers them, so the status handler, too, can run inside
// latestImage.
bool parseSourceArgument(const std::string& text, VideoSourceChoice& spec, std::string& error) {
    spec = {};
    if (text == "test") {
        spec.kind = VideoSourceKind::testPicture;
        return true;
    }
    if (text == "camera" || text.starts_with("camera:")) {
        spec.kind = VideoSourceKind::camera;
        // "camera:" is 7 characters long: "camera:/dev/video0" gives "/dev/video0", while "camera"
        // and "camera:" both give an empty name, which findCamera takes as the first camera.
        spec.camera = text.size() > 7 ? text.substr(7) : "";
        return true;
    }
    const QString path = QString::fromStdString(text);
    if (!QFileInfo(path).isFile()) {
        if (checkReadableFile(text, error)) error = text + ": not a file";
        error += " (a source is camera, camera:NAME, test or a file)";
        return false;
    }
    spec.kind =
        QImageReader(path).canRead() ? VideoSourceKind::imageFile : VideoSourceKind::videoFile;
    spec.path = text;
    return true;
}

SourcePictureFeed::SourcePictureFeed(std::unique_ptr<VideoPipeline> pipeline, PictureFit fit)
    : pipeline_(std::move(pipeline)), fit_(fit) {}

std::unique_ptr<SourcePictureFeed> SourcePictureFeed::open(
    const VideoSourceChoice& spec, PictureFit fit, std::chrono::milliseconds firstFrameTimeout,
    std::string& error) {
    if (!QCoreApplication::instance()) {
        error = "a live source needs a QCoreApplication on the calling thread";
        return nullptr;
    }
    std::unique_ptr<VideoPipeline> pipeline = VideoPipeline::open(
        spec, spec.kind == VideoSourceKind::camera ? listCameras() : std::vector<VideoDevice>{},
        error);
    if (!pipeline) {
        return nullptr;
    }
    std::unique_ptr<SourcePictureFeed> feed(new SourcePictureFeed(std::move(pipeline), fit));
    const auto deadline = std::chrono::steady_clock::now() + firstFrameTimeout;
    for (;;) {
        // The frame is looked for before the deadline is checked, so even a timeout of zero gets
        // one look.
        feed->takeArrivedFrames();
        if (!feed->pipeline_->latestFrame().isNull()) {
            return feed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = describeSource(spec) + ": no picture arrived";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SourcePictureFeed::setStatusHandler(VideoPipeline::StatusHandler handler) {
    pipeline_->setStatusHandler(std::move(handler));
}

void SourcePictureFeed::latestImage(BottomUpImage& image) {
    takeArrivedFrames();
    transmitImageOfFrame(pipeline_->latestFrame(), fit_, image);
}

void SourcePictureFeed::takeArrivedFrames() {
    // Delivers only the queued calls addressed to the pipeline; other events of the application
    // stay in the queue.
    QCoreApplication::sendPostedEvents(pipeline_.get(), QEvent::MetaCall);
}
