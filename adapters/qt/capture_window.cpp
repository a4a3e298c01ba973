// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/capture_window.h"

#include <QPainter>

CaptureWindow::CaptureWindow(QWidget* clientArea) : QWidget(clientArea) {
    setObjectName("captureWindow");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(kCreatedGeometry);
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
    if (previewOn_) {
        frame_ = frame;
        update();
    }
}

void CaptureWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintShown(painter);
}

void CaptureWindow::setFit(PictureFit fit) {
    fit_ = fit;
    update();
}

void CaptureWindow::paintShown(QPainter& painter) const {
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    if (fit_ == PictureFit::stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), frame_);
        return;
    }
    painter.drawImage(0, 0, fitPicture(frame_, size(), fit_));
}
