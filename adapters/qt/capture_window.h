// SPDX-License-Identifier: GPL-3.0-or-later
// The camera preview on the TX screen: a child of the main window's client area showing the
// newest frame of its video source brought to its size as the fit says, at most one new frame
// per preview interval. The window owns its source: destroying it disconnects the source.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <memory>

#include "adapters/gst/video_pipeline.h"
#include "files/picture_fit.h"

class QPainter;

class CaptureWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRect kCreatedGeometry{-30, 0, 140, 120};
    static constexpr QRect kPlacedGeometry{40, 30, 100, 120};
    static constexpr std::chrono::milliseconds kPreviewRate{380};

    // Created visible at kCreatedGeometry with no source: it shows black until frames come.
    explicit CaptureWindow(QWidget* clientArea);
    ~CaptureWindow() override;

    // Replaces the source (the frame shown stays until the new source sends one); errors of
    // the running source go to onStatus.
    void connectSource(std::unique_ptr<VideoPipeline> source,
                       VideoPipeline::StatusHandler onStatus);
    void disconnectSource();
    VideoPipeline* source() const { return source_.get(); }

    void setPreviewRate(std::chrono::milliseconds interval);
    void setPreview(bool on) { previewOn_ = on; }
    // How a frame of another shape than the preview's fills it; one of its own shape is shown
    // pixel for pixel.
    void setFit(PictureFit fit);

    const QImage& shownFrame() const { return frame_; }
    // Paints what the preview shows over (0, 0) to its size: the latest frame fitted, black
    // before the first.
    void paintShown(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showFrame(const QImage& frame);

    std::unique_ptr<VideoPipeline> source_;
    std::chrono::milliseconds previewRate_{0};
    bool previewOn_ = false;
    PictureFit fit_ = PictureFit::pad;
    QImage frame_;
};
