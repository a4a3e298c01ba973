// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/capture_window.h"

#include <QPainter>

#include "files/transmit_picture.h"
#include "tx/tx_picture.h"

CaptureWindow::CaptureWindow(QWidget* clientArea) : QWidget(clientArea) {
    setObjectName("captureWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(kCreatedGeometry);
    compose();
    show();
}

CaptureWindow::~CaptureWindow() = default;

void CaptureWindow::connectSource(std::unique_ptr<VideoPipeline> source,
                                  VideoPipeline::StatusHandler onStatus) {
    source_ = std::move(source);
    if (source_) {
        source_->setFrameInterval(previewRate_);
        source_->setStatusHandler(std::move(onStatus));
        source_->setFrameHandler([this](const QImage& frame) { showFrame(frame); });
        // Started last, once the interval and both handlers are in place.
        source_->setRunning(!picture_);
    }
}

void CaptureWindow::disconnectSource() {
    source_.reset();
}

void CaptureWindow::setPreviewRate(std::chrono::milliseconds interval) {
    previewRate_ = interval;
    if (source_) {
        source_->setFrameInterval(interval);
    }
}

void CaptureWindow::showFrame(const QImage& frame) {
    // With the preview off a frame is dropped, and the last picture composed stays.
    if (!previewOn_) return;
    frame_ = frame;
    if (!picture_) compose();
}

void CaptureWindow::setFit(PictureFit fit) {
    fit_ = fit;
    compose();
}

void CaptureWindow::setCaption(const Caption& caption) {
    caption_ = caption;
    compose();
}

void CaptureWindow::setPicture(const std::optional<QImage>& picture) {
    picture_ = picture;
    // Nothing shows or sends the source's frames while a picture stands in for them.
    if (source_) source_->setRunning(!picture_);
    compose();
}

void CaptureWindow::compose() {
    const QImage& source = picture_ ? *picture_ : frame_;
    if (source.isNull()) {
        QImage black(kTxColumns, kTxRows, QImage::Format_RGB32);
        black.fill(Qt::black);
        composeTransmitPicture(black, fit_, caption_, composed_);
    } else {
        composeTransmitPicture(source, fit_, caption_, composed_);
    }
    composedImage_ = imageOfTransmitPicture(composed_);
    update();
}

void CaptureWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintShown(painter);
}

void CaptureWindow::paintShown(QPainter& painter) const {
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, composedImage_);
}
