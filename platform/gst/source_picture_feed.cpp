/*
 * Turns a source argument into a VideoSourceChoice and delivers that source's newest frame as a
 * bottom-up picture of the transmit size. open builds the pipeline and waits until a first frame
 * is there; latestImage then converts whichever frame is the latest at the time of the call. Calls
 * queued for the pipeline are delivered by takeArrivedFrames, which both run first, so frames
 * arrive without a running event loop.
 */
#include "platform/gst/source_picture_feed.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <thread>

#include "tx/tx_picture.h"

bool parseSourceArgument(const std::string& text, VideoSourceChoice& spec, std::string& error) {
    spec = {};
    if (text == "test") {
        spec.kind = VideoSourceKind::testPicture;
        return true;
    }
    if (text == "camera" || text.starts_with("camera:")) {
        spec.kind = VideoSourceKind::camera;
        // "camera:" is 7 characters long, so "camera:Desk" gives the name "Desk", while "camera"
        // and "camera:" both leave it empty.
        spec.camera = text.size() > 7 ? text.substr(7) : "";
        return true;
    }
    const QString path = QString::fromStdString(text);
    if (!QFileInfo(path).isFile()) {
        error = text + ": no such file (a source is camera, camera:NAME, test or a file)";
        return false;
    }
    // A file that Qt cannot read as an image is taken for a video; whether it can be played shows
    // only when it is opened.
    spec.kind =
        QImageReader(path).canRead() ? VideoSourceKind::imageFile : VideoSourceKind::videoFile;
    spec.path = text;
    return true;
}

void transmitImageOfFrame(const QImage& frame, BottomUpImage& image) {
    QImage sized = frame;
    if (sized.width() != kTxColumns || sized.height() != kTxRows) {
        sized = sized.scaled(kTxColumns, kTxRows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage rgb = sized.convertToFormat(QImage::Format_RGB888);
    image.width = kTxColumns;
    image.height = kTxRows;
    // Rows are padded to a multiple of 4 bytes: a width of 322 would need 966 bytes and get 968.
    image.rowBytes = (kTxColumns * 3 + 3) / 4 * 4;
    image.bytes.assign(static_cast<size_t>(image.rowBytes) * kTxRows, 0);
    for (int y = 0; y < kTxRows; ++y) {
        const uchar* source = rgb.constScanLine(y);
        // The frame's top row goes to the last stored row, and each pixel is turned from red,
        // green, blue into blue, green, red.
        uint8_t* stored =
            image.bytes.data() + static_cast<size_t>(kTxRows - 1 - y) * image.rowBytes;
        for (int x = 0; x < kTxColumns; ++x) {
            stored[3 * x] = source[3 * x + 2];
            stored[3 * x + 1] = source[3 * x + 1];
            stored[3 * x + 2] = source[3 * x];
        }
    }
}

SourcePictureFeed::SourcePictureFeed(std::unique_ptr<VideoPipeline> pipeline)
    : pipeline_(std::move(pipeline)) {}

std::unique_ptr<SourcePictureFeed> SourcePictureFeed::open(
    const VideoSourceChoice& spec, std::chrono::milliseconds firstFrameTimeout,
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
    std::unique_ptr<SourcePictureFeed> feed(new SourcePictureFeed(std::move(pipeline)));
    const auto deadline = std::chrono::steady_clock::now() + firstFrameTimeout;
    for (;;) {
        feed->takeArrivedFrames();
        if (!feed->pipeline_->latestFrame().isNull()) {
            return feed;
        }
        // Checked after the look for a frame, so even a timeout of zero looks once.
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
    transmitImageOfFrame(pipeline_->latestFrame(), image);
}

void SourcePictureFeed::takeArrivedFrames() {
    // Delivers only the queued calls addressed to the pipeline object; other pending events stay
    // where they are.
    QCoreApplication::sendPostedEvents(pipeline_.get(), QEvent::MetaCall);
}
