// SPDX-License-Identifier: GPL-3.0-or-later
// The CapturePreview of the station window. open() replaces any earlier preview by a new
// CaptureWindow on the TX screen, connected to the source the operator chose last, else to the
// first camera, else to the built-in test picture (and the status line says why); at most one
// preview is live. disconnect() ends the preview. The two dialogs choose the source and its
// picture controls, and the format; the choices outlive a disconnect and apply at the next
// open(). As the picture source it gives the picture the live preview composed and shows, or,
// while none is open, the test picture composed as the preview would; the fit, the caption and
// a picture handed in apply to this preview and every later one.
//
// A camera that fails while it runs (unplugged, say) gives way to the test picture, with a
// notice; the cameras are looked at every two seconds until it is listed again, and then it is
// opened once more and the status line says it is back.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adapters/gst/video_devices.h"
#include "adapters/qt/capture_window.h"
#include "ports/capture.h"
#include "ports/station_view.h"
#include "ports/transmit_picture_source.h"
#include "tx/picture_queue.h"

class QWidget;

class QtCapturePreview : public CapturePreview, public TransmitPictureSource {
  public:
    using StatusHandler = std::function<void(const std::string& text, MessageKind kind)>;
    using CameraLister = std::function<std::vector<VideoDevice>()>;
    using SourceOpener = std::function<std::unique_ptr<VideoPipeline>(
        const VideoSourceChoice&, const std::vector<VideoDevice>&, std::string&)>;

    static constexpr std::chrono::milliseconds kCameraWatchInterval{2000};

    QtCapturePreview(QWidget* clientArea, StatusHandler showStatus,
                     CameraLister listCameras = ::listCameras,
                     SourceOpener openSource = &VideoPipeline::open);
    ~QtCapturePreview() override;

    void open() override;
    void disconnect() override;
    void showSourceDialog() override;
    void showFormatDialog() override;
    bool composeTxPicture(BottomUpImage& picture) override;
    void identify(const Identification& identification) override;
    // A single video file becomes the preview's source; pictures are sent in turn.
    std::string plan(PictureFit fit, const std::vector<std::string>& pictures, int64_t framesEach,
                     bool loop) override;

    // How frames of another shape fill the picture sent.
    void setFit(PictureFit fit);
    // A picture sent instead of the source's frames, or none to send them again.
    void setPicture(const std::optional<QImage>& picture);

    // The live preview; nullptr before open() and after disconnect().
    CaptureWindow* window() const { return window_; }
    std::vector<VideoDevice> cameras() const { return listCameras_(); }

    // Switches the live preview to spec; on failure error says why and the source stays.
    bool chooseSource(const VideoSourceChoice& spec, std::string& error);
    // The source to try first at the next open(), as if chosen in a run before.
    void preferSource(const VideoSourceChoice& spec) { chosen_ = spec; }
    // Runs after each source the operator chooses.
    void setSourceChosenHandler(std::function<void(const VideoSourceChoice&)> handler) {
        sourceChosen_ = std::move(handler);
    }
    bool chooseFormat(const VideoFormat& format, std::string& error);

    // What an error of the running source leads to: shown on the status line, and for a
    // camera the change to the test picture until the camera is back.
    void liveSourceFailed(const VideoSourceChoice& spec, const std::string& text);

  private:
    void lookForLostCamera();
    std::unique_ptr<VideoPipeline> openSource(const VideoSourceChoice& spec, std::string& error);
    // The first camera, else the test picture; opened says which.
    std::unique_ptr<VideoPipeline> openDefaultSource(VideoSourceChoice& opened);
    // Shows source, opened for spec, in the preview.
    void connect(std::unique_ptr<VideoPipeline> source, const VideoSourceChoice& spec);

    QWidget* clientArea_;
    StatusHandler showStatus_;
    CameraLister listCameras_;
    SourceOpener openPipeline_;
    QPointer<CaptureWindow> window_;
    // The camera that went away while it ran, looked for by cameraWatch_.
    std::optional<VideoSourceChoice> lostCamera_;
    QTimer cameraWatch_;
    std::optional<VideoSourceChoice> chosen_;
    std::function<void(const VideoSourceChoice&)> sourceChosen_;
    // The format chosen for a source, applied again when that source is opened.
    std::optional<VideoFormat> chosenFormat_;
    PictureFit fit_ = PictureFit::pad;
    Caption caption_;
    std::optional<QImage> picture_;
    std::vector<QImage> queued_;
    PictureQueue queue_;
    int queuedShown_ = -1;
};
