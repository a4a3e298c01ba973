#include "adapters/qt/capture_preview.h"

#include "adapters/qt/capture_format_dialog.h"
#include "adapters/qt/capture_source_dialog.h"
#include "adapters/qt/tx_square.h"

QtCapturePreview::QtCapturePreview(QWidget* clientArea, StatusHandler showStatus,
                                   CameraLister listCameras)
    : clientArea_(clientArea),
      showStatus_(std::move(showStatus)),
      listCameras_(std::move(listCameras)) {}

QtCapturePreview::~QtCapturePreview() {
    delete window_;
}

void QtCapturePreview::open() {
    delete window_;
    window_ = new CaptureWindow(clientArea_);
    window_->setFit(fit_);
    std::unique_ptr<VideoPipeline> source;
    if (chosen_) {
        std::string error;
        source = openSource(*chosen_, error);
        if (!source) {
            showStatus_(error);
        }
    }
    if (!source) {
        source = openDefaultSource();
    }
    connect(std::move(source));
    window_->setPreviewRate(CaptureWindow::kPreviewRate);
    window_->setPreview(true);
    window_->setGeometry(CaptureWindow::kPlacedGeometry);
}

void QtCapturePreview::setFit(PictureFit fit) {
    fit_ = fit;
    if (window_) window_->setFit(fit);
}

void QtCapturePreview::disconnect() {
    delete window_;
}

std::unique_ptr<VideoPipeline> QtCapturePreview::openSource(const VideoSourceChoice& spec,
                                                            std::string& error) {
    std::unique_ptr<VideoPipeline> source = VideoPipeline::open(
        spec, spec.kind == VideoSourceKind::camera ? listCameras_() : std::vector<VideoDevice>{},
        error);
    if (source && chosenFormat_ && spec == chosen_) {
        std::string ignored;
        source->setFormat(*chosenFormat_, ignored);
    }
    return source;
}

std::unique_ptr<VideoPipeline> QtCapturePreview::openDefaultSource() {
    const std::vector<VideoDevice> cameras = listCameras_();
    if (cameras.empty()) {
        showStatus_("No camera found: the TX screen shows the test picture");
    } else {
        const VideoSourceChoice camera{VideoSourceKind::camera, cameras.front().name, {}, {}};
        std::string error;
        std::unique_ptr<VideoPipeline> source = VideoPipeline::open(camera, cameras, error);
        if (source) {
            return source;
        }
        showStatus_(error + "; the TX screen shows the test picture");
    }
    std::string error;
    std::unique_ptr<VideoPipeline> test = VideoPipeline::open({}, {}, error);
    if (!test) {
        showStatus_(error);
    }
    return test;
}

void QtCapturePreview::connect(std::unique_ptr<VideoPipeline> source) {
    window_->connectSource(std::move(source), showStatus_);
}

bool QtCapturePreview::chooseSource(const VideoSourceChoice& spec, std::string& error) {
    if (!window_) {
        error = "the preview is not connected";
        return false;
    }
    if (window_->source() && window_->source()->spec() == spec) {
        return true;
    }
    std::unique_ptr<VideoPipeline> source = openSource(spec, error);
    if (!source) {
        return false;
    }
    chosen_ = spec;
    chosenFormat_.reset();
    connect(std::move(source));
    // An earlier notice (no camera, say) no longer tells what goes out.
    showStatus_("The TX screen now sends " + describeSource(spec));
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
    chosen_ = window_->source()->spec();
    chosenFormat_ = format;
    return true;
}

bool QtCapturePreview::composeTxSquare(BottomUpImage& square) {
    ::composeTxSquare(*clientArea_, window_, square);
    return true;
}

void QtCapturePreview::showSourceDialog() {
    if (!window_) {
        return;
    }
    CaptureSourceDialog dialog(*this, clientArea_->window());
    dialog.exec();
}

void QtCapturePreview::showFormatDialog() {
    if (!window_ || !window_->source()) {
        return;
    }
    CaptureFormatDialog dialog(*this, clientArea_->window());
    dialog.exec();
}
