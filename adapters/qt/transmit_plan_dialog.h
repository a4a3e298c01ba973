// SPDX-License-Identifier: GPL-3.0-or-later
// The "Transmit picture" dialog: how a picture of another shape is fitted (pad, crop,
// stretch), and the pictures sent one after another, each for a number of frames or seconds,
// looping if asked; with no pictures the TX screen's source goes out. A single video file
// becomes the TX screen's source. Widgets are named "fit", "pictures", "add", "remove", "each",
// "unit" (frames or seconds), "loop".
#pragma once

#include <QDialog>
#include <functional>

#include "ports/transmit_plan.h"

class QComboBox;
class QCheckBox;
class QListWidget;
class QSpinBox;

class TransmitPlanDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TransmitPlanDialog(const TransmitPlan& current, QWidget* parent = nullptr);

    // The plan as the fields give it; valid once the dialog has been accepted.
    const TransmitPlan& plan() const { return plan_; }
    void accept() override;

    // Asks for the files Add puts on the list; a test replaces it.
    std::function<QStringList()> pickFiles;

  private:
    TransmitPlan plan_;
    QComboBox* fit_ = nullptr;
    QListWidget* pictures_ = nullptr;
    QSpinBox* each_ = nullptr;
    QComboBox* unit_ = nullptr;
    QCheckBox* loop_ = nullptr;
};
