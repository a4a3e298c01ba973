// SPDX-License-Identifier: GPL-3.0-or-later
// The "Sound devices" dialog: the sound server's inputs and outputs by description, the ones in
// use marked, or the built-in loopback cable instead. The lists follow the server while the
// dialog is open (showDevices); a device in use that the server no longer has is named as
// missing. OK gives the choice.
#pragma once

#include <QDialog>
#include <string>

#include "adapters/pulse/pulse_devices.h"

class QLabel;
class QListWidget;
class QRadioButton;

struct SoundDevicesChoice {
    bool loopback = false;
    // Source and sink names; empty for the server's default.
    std::string input;
    std::string output;
};

class SoundDevicesDialog : public QDialog {
    Q_OBJECT

  public:
    SoundDevicesDialog(const SoundDevicesChoice& inUse, QWidget* parent);

    // The server's devices now; the selection stays on the same names.
    void showDevices(const SoundDeviceList& devices);
    // No server answers: only the cable can be chosen.
    void showNoServer(const std::string& why);
    SoundDevicesChoice choice() const;

    QListWidget* inputList() const { return inputs_; }
    QListWidget* outputList() const { return outputs_; }
    QRadioButton* loopbackOption() const { return loopback_; }
    QString missingText() const;

  private:
    void fill(QListWidget* list, const std::vector<SoundDevice>& devices, const std::string& inUse);

    SoundDevicesChoice inUse_;
    QRadioButton* server_;
    QRadioButton* loopback_;
    QListWidget* inputs_;
    QListWidget* outputs_;
    QLabel* missing_;
};
