// SPDX-License-Identifier: GPL-3.0-or-later
// The "Station identification" dialog: the callsign, the caption drawn with it into every
// picture sent (its text, at the top or the bottom, small or large), and the callsign keyed in
// Morse after the last frame of each transmission, with its speed and tone. OK is refused, with
// the reason under the fields, for a character the caption's font cannot draw or Morse cannot
// key, or Morse without a callsign. Widgets are named "callsign", "caption", "captionAtTop",
// "largeCaption", "morse", "morseSpeed", "morseTone", "problem".
#pragma once

#include <QDialog>

#include "ports/identification.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class IdentificationDialog : public QDialog {
    Q_OBJECT
  public:
    explicit IdentificationDialog(const Identification& current, QWidget* parent = nullptr);

    // The identification as the fields give it; valid once the dialog has been accepted.
    const Identification& identification() const { return identification_; }

    void accept() override;

  private:
    Identification identification_;
    QLineEdit* callsign_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QComboBox* place_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox* morse_ = nullptr;
    QSpinBox* speed_ = nullptr;
    QSpinBox* tone_ = nullptr;
    QLabel* problem_ = nullptr;
};
