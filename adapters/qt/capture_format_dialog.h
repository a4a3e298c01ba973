// SPDX-License-Identifier: GPL-3.0-or-later
// The "Video format" dialog: the sizes and frame rates the running source offers; OK applies
// the one selected. A refused format is reported in the dialog and the previous one stays.
#pragma once

#include <QDialog>
#include <vector>

#include "adapters/gst/video_source_choice.h"

class QLabel;
class QListWidget;
class QtCapturePreview;

class CaptureFormatDialog : public QDialog {
    Q_OBJECT

  public:
    CaptureFormatDialog(QtCapturePreview& preview, QWidget* parent);

    QListWidget* formatList() const { return list_; }
    QString errorText() const;
    // Applies the selected format; false when refused or nothing is selected.
    bool apply();

  private:
    QtCapturePreview& preview_;
    std::vector<VideoFormat> formats_;
    QListWidget* list_;
    QLabel* error_;
};
