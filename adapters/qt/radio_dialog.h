// SPDX-License-Identifier: GPL-3.0-or-later
// The "Radio" dialog: how the station keys the radio's push-to-talk (none, CAT through Hamlib,
// rigctld, a serial line's RTS or DTR, a CM108 GPIO), the line's polarity, and the lead, tail
// and maximum transmit times. Only the fields of the chosen method are shown. OK is refused,
// with the reason under the fields, while the method's fields do not make a whole setting.
// Widgets are named after the setting they hold ("method", "device", "rigModel", "baud",
// "host", "port", "gpio", "invert", "lead", "tail", "maxTransmit", "problem").
#pragma once

#include <QDialog>

#include "adapters/ptt/radio_setup.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

class RadioDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RadioDialog(const RadioSetup& setup, QWidget* parent = nullptr);

    // The setting as the fields give it; valid once the dialog has been accepted.
    const RadioSetup& setup() const { return setup_; }

    void accept() override;

  private:
    void showMethodFields();
    PttMethod chosenMethod() const;
    bool readFields(RadioSetup& setup, std::string& error) const;

    RadioSetup setup_;
    QFormLayout* form_ = nullptr;
    QComboBox* method_ = nullptr;
    QSpinBox* rigModel_ = nullptr;
    QLineEdit* device_ = nullptr;
    QComboBox* baud_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QSpinBox* gpio_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QSpinBox* lead_ = nullptr;
    QSpinBox* tail_ = nullptr;
    QSpinBox* maxTransmit_ = nullptr;
    QLabel* problem_ = nullptr;
};
