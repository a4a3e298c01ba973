// SPDX-License-Identifier: GPL-3.0-or-later
// The camera preview on the TX screen: a child of the main window's client area showing the
// picture to send, composed (files/transmit_picture.h) from the newest frame of its video
// source, or from a picture handed in over it, with the fit and the caption; at most one new
// frame per preview interval. The composed 93 x 120 fills the preview's top left, black beside
// it; it is what the transmitter sends. The window owns its source: destroying it disconnects
// the source.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "adapters/gst/video_pipeline.h"
#include "files/picture_fit.h"
#include "ports/window.h"
#include "tx/caption.h"

class QPainter;

class CaptureWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRect kCreatedGeometry{-30, 0, 140, 120};
    static constexpr QRect kPlacedGeometry{40, 30, 100, 120};
    static constexpr std::chrono::milliseconds kPreviewRate{380};

    // Created visible at kCreatedGeometry with no source: it sends black until frames come.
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
    // How a frame of another shape than the picture sent fills it; one of its size is used
    // pixel for pixel.
    void setFit(PictureFit fit);
    void setCaption(const Caption& caption);
    // A picture sent instead of the source's frames, or none to send them again; the source
    // does not run while a picture stands in for it.
    void setPicture(const std::optional<QImage>& picture);

    // The source's newest frame, as it came.
    const QImage& shownFrame() const { return frame_; }
    // The picture to send, as the preview shows it.
    const BottomUpImage& composedPicture() const { return composed_; }
    // Paints what the preview shows over (0, 0) to its size.
    void paintShown(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void showFrame(const QImage& frame);
    void compose();

    std::unique_ptr<VideoPipeline> source_;
    std::chrono::milliseconds previewRate_{0};
    bool previewOn_ = false;
    PictureFit fit_ = PictureFit::pad;
    Caption caption_;
    std::optional<QImage> picture_;
    QImage frame_;
    BottomUpImage composed_;
    QImage composedImage_;
};
