// SPDX-License-Identifier: GPL-3.0-or-later
// The "Video source" dialog: the source of the preview (each camera found, the test picture,
// a picture file or a video file) and the picture controls of the running source as sliders,
// applied while they move. A source that cannot be used is refused with the reason shown in
// the dialog; the preview keeps the source it had.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "adapters/gst/video_devices.h"
#include "adapters/gst/video_source_choice.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QtCapturePreview;

class CaptureSourceDialog : public QDialog {
    Q_OBJECT

  public:
    CaptureSourceDialog(QtCapturePreview& preview, QWidget* parent);

    // Asks for the file of a picture or video source; an empty answer cancels.
    std::function<QString(VideoSourceKind)> pickFile;

    // Uses the source; false when it is refused (errorText() then says why).
    bool useSource(const VideoSourceChoice& spec);
    QString errorText() const;
    QComboBox* sourceList() const { return sources_; }
    // The slider of a picture control, by its name ("Brightness"...); nullptr if none.
    QWidget* controlSlider(const QString& name) const;

  private:
    void fillSources();
    void fillControls();
    void onSourceActivated(int index);

    QtCapturePreview& preview_;
    std::vector<VideoDevice> cameras_;
    QComboBox* sources_;
    QFormLayout* controls_;
    QLabel* error_;
};
