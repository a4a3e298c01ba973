// SPDX-License-Identifier: GPL-3.0-or-later
// The "Sound devices" dialog: one option for each sound backend the front end offers, in its
// order; the backend that lists devices has the sound server's inputs and outputs by
// description under its option, the ones in use marked. The lists follow the server while the
// dialog is open (showDevices); a device in use that the server no longer has is named as
// missing. OK gives the choice.
#pragma once

#include <QDialog>
#include <string>

#include "adapters/pulse/pulse_devices.h"
#include "ports/sound_devices_chooser.h"

class QLabel;
class QListWidget;
class QRadioButton;

// A backend as the dialog offers it: its name, the option's text, and whether the server's
// devices are listed under it.
struct SoundBackendOption {
    std::string name;
    std::string label;
    bool listsDevices = false;
};

class SoundDevicesDialog : public QDialog {
    Q_OBJECT

  public:
    SoundDevicesDialog(const std::vector<SoundBackendOption>& backends, const SoundDevices& inUse,
                       QWidget* parent);

    // The server's devices now; the selection stays on the same names.
    void showDevices(const SoundDeviceList& devices);
    // No server answers: only the backends that list no devices can be chosen.
    void showNoServer(const std::string& why);
    SoundDevices choice() const;

    QListWidget* inputList() const { return inputs_; }
    QListWidget* outputList() const { return outputs_; }
    // The option of the backend named so (its object name is the name and "Option").
    QRadioButton* option(const std::string& backend) const;
    QString missingText() const;

  private:
    void fill(QListWidget* list, const std::vector<SoundDevice>& devices, const std::string& inUse);

    bool listing() const;

    SoundDevices inUse_;
    std::vector<SoundBackendOption> backends_;
    // By backend, in their order.
    std::vector<QRadioButton*> options_;
    // The option of the backend that lists devices; nullptr when none does.
    QRadioButton* server_ = nullptr;
    QListWidget* inputs_;
    QListWidget* outputs_;
    QLabel* missing_;
};
