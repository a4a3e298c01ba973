// SPDX-License-Identifier: GPL-3.0-or-later
// The "Radio" dialog: how the station keys the radio's push-to-talk (none, CAT through Hamlib
// with the rig chosen by maker and model from Hamlib's own list, rigctld, a serial line's RTS
// or DTR, a CM108 GPIO), the line's polarity, and the lead, tail and maximum transmit times.
// Only the fields of the chosen method are shown. OK is refused, with the reason under the
// fields, while the method's fields do not make a whole setting. Test keys the radio as the
// fields say for about a second, then releases it, and says what happened.
// Widgets are named after the setting they hold ("method", "device", "rigMaker", "rigModel",
// "baud", "host", "port", "gpio", "invert", "lead", "tail", "maxTransmit", "problem",
// "testButton", "testResult").
#pragma once

#include <QDialog>
#include <chrono>
#include <memory>

#include "adapters/ptt/radio_setup.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class RadioDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RadioDialog(const RadioSetup& setup, QWidget* parent = nullptr);

    // The setting as the fields give it; valid once the dialog has been accepted.
    const RadioSetup& setup() const { return setup_; }

    void accept() override;

    // How long Test keeps the radio keyed.
    static constexpr std::chrono::milliseconds kTestKeyedFor{1000};

  private:
    void showMethodFields();
    // The makers and, under the one of model, its models, model chosen.
    void showRigModel(int model);
    void showModelsOf(const QString& maker, int model);
    void showProblem(const std::string& error);
    void startTest();
    void finishTest();
    PttMethod chosenMethod() const;
    bool readFields(RadioSetup& setup, std::string& error) const;

    RadioSetup setup_;
    QFormLayout* form_ = nullptr;
    QComboBox* method_ = nullptr;
    QComboBox* rigMaker_ = nullptr;
    QComboBox* rigModel_ = nullptr;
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
    QPushButton* test_ = nullptr;
    QLabel* testResult_ = nullptr;
    // The push-to-talk Test keys, until it is released.
    std::unique_ptr<PushToTalk> testing_;
};
