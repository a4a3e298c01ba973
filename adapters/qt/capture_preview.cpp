// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/capture_preview.h"

#include <QFileInfo>

#include "adapters/qt/capture_format_dialog.h"
#include "adapters/qt/capture_source_dialog.h"
#include "adapters/qt/test_picture.h"
#include "files/picture_loading.h"
#include "files/transmit_picture.h"

// Feeds one preview window from a video pipeline and composes the picture to transmit. The fit,
// caption, picture and chosen source are kept here as well as in the window, so each new window
// can be given them and composing works without one. Sources reach the window through connect(),
// whose error callback leads to liveSourceFailed(); for a camera that swaps in the test picture
// and starts the timer that runs lookForLostCamera() until the camera can be reopened.
QtCapturePreview::QtCapturePreview(QWidget* clientArea, StatusHandler showStatus,
                                   CameraLister listCameras, SourceOpener openSource)
    : clientArea_(clientArea),
      showStatus_(std::move(showStatus)),
      listCameras_(std::move(listCameras)),
      openPipeline_(std::move(openSource)) {
    cameraWatch_.setInterval(kCameraWatchInterval);
    QObject::connect(&cameraWatch_, &QTimer::timeout, [this] { lookForLostCamera(); });
}

QtCapturePreview::~QtCapturePreview() {
    // window_ is a QPointer, so it is null if the window was already destroyed elsewhere, and the
    // delete then does nothing.
    delete window_;
}

void QtCapturePreview::open() {
    // The watch ends before the window is replaced, so a camera lost in the previous preview is
    // not switched into the new one.
    cameraWatch_.stop();
    lostCamera_.reset();
    delete window_;
    window_ = new CaptureWindow(clientArea_);
    window_->setFit(fit_);
    window_->setCaption(caption_);
    window_->setPicture(picture_);
    std::unique_ptr<VideoPipeline> source;
    VideoSourceChoice opened;
    // A chosen source that fails to open is reported but stays in chosen_, so the next open()
    // tries it again. opened records what really runs, which may be the default instead.
    if (chosen_) {
        std::string error;
        source = openSource(*chosen_, error);
        if (source) {
            opened = *chosen_;
        } else {
            showStatus_(error, MessageKind::failure);
        }
    }
    if (!source) {
        source = openDefaultSource(opened);
    }
    connect(std::move(source), opened);
    window_->setPreviewRate(CaptureWindow::kPreviewRate);
    window_->setPreview(true);
    window_->setGeometry(CaptureWindow::kPlacedGeometry);
}

void QtCapturePreview::setFit(PictureFit fit) {
    fit_ = fit;
    if (window_) window_->setFit(fit);
}

void QtCapturePreview::identify(const Identification& identification) {
    caption_ = captionOf(identification);
    if (window_) window_->setCaption(caption_);
}

void QtCapturePreview::setPicture(const std::optional<QImage>& picture) {
    picture_ = picture;
    if (window_) window_->setPicture(picture);
}

void QtCapturePreview::disconnect() {
    cameraWatch_.stop();
    lostCamera_.reset();
    delete window_;
}

std::unique_ptr<VideoPipeline> QtCapturePreview::openSource(const VideoSourceChoice& spec,
                                                            std::string& error) {
    std::unique_ptr<VideoPipeline> source = openPipeline_(
        spec, spec.kind == VideoSourceKind::camera ? listCameras_() : std::vector<VideoDevice>{},
        error);
    // The remembered format is applied only to the source it was chosen for. A refusal here is not
    // reported, and the source is returned all the same.
    if (source && chosenFormat_ && spec == chosen_) {
        std::string ignored;
        source->setFormat(*chosenFormat_, ignored);
    }
    return source;
}

std::unique_ptr<VideoPipeline> QtCapturePreview::openDefaultSource(VideoSourceChoice& opened) {
    // An empty choice stands for the test picture, so opened changes only once the camera has
    // opened. The result is null only when the test picture fails too.
    opened = {};
    const std::vector<VideoDevice> cameras = listCameras_();
    if (cameras.empty()) {
        showStatus_("No camera found: the TX screen shows the test picture", MessageKind::failure);
    } else {
        const VideoSourceChoice camera{VideoSourceKind::camera, cameras.front().name, {}, {}};
        std::string error;
        std::unique_ptr<VideoPipeline> source = openPipeline_(camera, cameras, error);
        if (source) {
            opened = camera;
            return source;
        }
        showStatus_(error + "; the TX screen shows the test picture", MessageKind::failure);
    }
    std::string error;
    std::unique_ptr<VideoPipeline> test = openPipeline_({}, {}, error);
    if (!test) {
        showStatus_(error, MessageKind::failure);
    }
    return test;
}

void QtCapturePreview::connect(std::unique_ptr<VideoPipeline> source,
                               const VideoSourceChoice& spec) {
    // Ownership moves to the window on the next line; live is kept only to compare addresses and
    // is never dereferenced. The delayed call uses cameraWatch_ as its context object, so Qt drops
    // it if this preview is destroyed first.
    const VideoPipeline* live = source.get();
    window_->connectSource(std::move(source), [this, spec, live](const std::string& text) {
        // The failed source is still running this call: it is replaced once the call is over,
        // unless another source has taken its place meanwhile.
        QTimer::singleShot(0, &cameraWatch_, [this, spec, live, text] {
            if (window_ && window_->source() == live) liveSourceFailed(spec, text);
        });
    });
}

void QtCapturePreview::liveSourceFailed(const VideoSourceChoice& spec, const std::string& text) {
    showStatus_(text, MessageKind::failure);
    // Failures of other kinds of source are only reported, as is a failure while a lost camera is
    // already recorded.
    if (spec.kind != VideoSourceKind::camera || !window_ || lostCamera_) return;
    std::string error;
    std::unique_ptr<VideoPipeline> test = openPipeline_({}, {}, error);
    if (!test) {
        showStatus_(error, MessageKind::failure);
        return;
    }
    // Set only once the replacement is open: if the test picture fails, no watch starts and the
    // failed source stays connected.
    lostCamera_ = spec;
    connect(std::move(test), {});
    showStatus_(
        describeSource(spec) + " went away: the TX screen shows the test picture until it is back",
        MessageKind::failure);
    cameraWatch_.start();
}

void QtCapturePreview::lookForLostCamera() {
    if (!lostCamera_ || !window_) {
        cameraWatch_.stop();
        return;
    }
    const std::vector<VideoDevice> cameras = listCameras_();
    if (!findCamera(cameras, lostCamera_->camera)) return;
    std::string error;
    std::unique_ptr<VideoPipeline> camera = openPipeline_(*lostCamera_, cameras, error);
    // A camera can be listed and still refuse to open; the timer keeps running, so the next tick
    // tries again without a message.
    if (!camera) return;
    // Copied because the reset on the next line empties lostCamera_, while the spec is still
    // needed for connect() and the message.
    const VideoSourceChoice back = *lostCamera_;
    lostCamera_.reset();
    cameraWatch_.stop();
    connect(std::move(camera), back);
    showStatus_(describeSource(back) + " is back: the TX screen sends it again",
                MessageKind::notice);
}

bool QtCapturePreview::chooseSource(const VideoSourceChoice& spec, std::string& error) {
    if (!window_) {
        error = "the preview is not connected";
        return false;
    }
    if (window_->source() && window_->source()->spec() == spec) {
        return true;
    }
    // Opened before anything changes, so a failure leaves the running source in place. It must
    // also come before chosen_ is set: openSource() compares spec with chosen_, and would
    // otherwise apply the previous source's format to this one.
    std::unique_ptr<VideoPipeline> source = openSource(spec, error);
    if (!source) {
        return false;
    }
    chosen_ = spec;
    chosenFormat_.reset();
    connect(std::move(source), spec);
    // An earlier notice (no camera, say) no longer tells what goes out.
    showStatus_("The TX screen now sends " + describeSource(spec), MessageKind::notice);
    if (sourceChosen_) sourceChosen_(spec);
    return true;
}

bool QtCapturePreview::chooseFormat(const VideoFormat& format, std::string& error) {
    if (!window_ || !window_->source()) {
        error = "the preview is not connected";
        return false;
    }
    if (!window_->source()->setFormat(format, error)) {
        return false;
    }
    // Choosing a format also makes the running source the chosen one. If the default camera was
    // running, the next open() therefore tries that camera by its spec, with this format.
    chosen_ = window_->source()->spec();
    chosenFormat_ = format;
    return true;
}

// Returns an empty string on success, else the error. The new fit applies even when a file then
// fails, but the queue is replaced only after all paths are accepted.
std::string QtCapturePreview::plan(PictureFit fit, const std::vector<std::string>& pictures,
                                   int64_t framesEach, bool loop) {
    setFit(fit);
    std::vector<QImage> read;
    for (const std::string& path : pictures) {
        std::string error;
        if (readTransmitImage(path, read.emplace_back(), error)) continue;
        // Only a lone path may be a video: one existing file that does not read as a picture is
        // tried as a source, while the same file among several ends the plan with an error.
        if (pictures.size() == 1 && QFileInfo::exists(QString::fromStdString(path))) {
            if (!chooseSource({VideoSourceKind::videoFile, {}, path, {}}, error)) return error;
            // emplace_back() has already added an image for the unreadable file. Clearing it
            // leaves a queue of 0 pictures, so setPicture(std::nullopt) below lets the video's
            // frames through.
            read.clear();
            break;
        }
        return pictures.size() == 1 ? error : error + " (a queue holds pictures only)";
    }
    queued_ = std::move(read);
    queue_ = PictureQueue(static_cast<int>(queued_.size()), framesEach, loop);
    queuedShown_ = -1;
    if (queued_.empty()) {
        setPicture(std::nullopt);
    } else {
        setPicture(queued_.front());
    }
    return {};
}

// Call this once per frame sent, since each call advances the queue. With a negative index the
// picture last set stays.
bool QtCapturePreview::composeTxPicture(BottomUpImage& picture) {
    // Each frame sent takes the queue's next picture, which the preview then shows.
    if (const int next = queue_.next(); next >= 0 && next != queuedShown_) {
        // The window is updated only when the index changes: for indexes 0, 0, 1 after a new plan,
        // setPicture() runs on the first and third call. The queue was built with the size of
        // queued_, which bounds the index.
        queuedShown_ = next;
        setPicture(queued_[static_cast<size_t>(next)]);
    }
    if (window_) {
        picture = window_->composedPicture();
    } else {
        composeTransmitPicture(picture_ ? *picture_ : testPictureImage(), fit_, caption_, picture);
    }
    return true;
}

void QtCapturePreview::showSourceDialog() {
    if (!window_) {
        return;
    }
    CaptureSourceDialog dialog(*this, clientArea_->window());
    // exec() runs its own event loop, so the camera watch and delayed source failures are still
    // handled while the dialog is open.
    dialog.exec();
}

void QtCapturePreview::showFormatDialog() {
    if (!window_ || !window_->source()) {
        return;
    }
    CaptureFormatDialog dialog(*this, clientArea_->window());
    dialog.exec();
}
