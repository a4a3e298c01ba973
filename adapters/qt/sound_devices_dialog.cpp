// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/sound_devices_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kNameRole = Qt::UserRole;

std::string selectedName(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

bool listed(const std::vector<SoundDevice>& devices, const std::string& name) {
    for (const SoundDevice& device : devices) {
        if (device.name == name) return true;
    }
    return false;
}

}  // namespace

SoundDevicesDialog::SoundDevicesDialog(const SoundDevicesChoice& inUse, QWidget* parent)
    : QDialog(parent), inUse_(inUse) {
    setWindowTitle(QStringLiteral("Sound devices"));
    server_ = new QRadioButton(QStringLiteral("Sound server devices"));
    loopback_ = new QRadioButton(
        QStringLiteral("Built-in loopback cable (the output is fed back to the input)"));
    loopback_->setObjectName(QStringLiteral("loopbackOption"));
    (inUse.loopback ? loopback_ : server_)->setChecked(true);
    inputs_ = new QListWidget;
    inputs_->setObjectName(QStringLiteral("inputList"));
    outputs_ = new QListWidget;
    outputs_->setObjectName(QStringLiteral("outputList"));
    missing_ = new QLabel;
    missing_->setObjectName(QStringLiteral("missingDevices"));
    missing_->setWordWrap(true);
    missing_->setStyleSheet(QStringLiteral("color: #b00000"));
    missing_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server_);
    layout->addWidget(new QLabel(QStringLiteral("Input (what is received):")));
    layout->addWidget(inputs_);
    layout->addWidget(new QLabel(QStringLiteral("Output (what is transmitted):")));
    layout->addWidget(outputs_);
    layout->addWidget(missing_);
    layout->addWidget(loopback_);
    layout->addWidget(buttons);
    const auto enableLists = [this] {
        inputs_->setEnabled(server_->isChecked());
        outputs_->setEnabled(server_->isChecked());
    };
    connect(server_, &QRadioButton::toggled, this, enableLists);
    enableLists();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 460);
}

void SoundDevicesDialog::fill(QListWidget* list, const std::vector<SoundDevice>& devices,
                              const std::string& inUse) {
    // Keep what the operator selected, else select what is in use.
    const std::string keep = list->currentItem() ? selectedName(list) : inUse;
    list->clear();
    auto* byDefault = new QListWidgetItem(QStringLiteral("The server's default"), list);
    byDefault->setData(kNameRole, QString());
    for (const SoundDevice& device : devices) {
        QString text =
            QString::fromStdString(device.description.empty() ? device.name : device.description);
        if (device.isDefault) text += QStringLiteral(" (default)");
        auto* item = new QListWidgetItem(text, list);
        item->setData(kNameRole, QString::fromStdString(device.name));
        item->setToolTip(QString::fromStdString(device.name));
    }
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const std::string name = item->data(kNameRole).toString().toStdString();
        if (!inUse_.loopback && name == inUse) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setText(item->text() + QStringLiteral("  \u2190 in use"));
        }
        if (name == keep) list->setCurrentItem(item);
    }
}

void SoundDevicesDialog::showDevices(const SoundDeviceList& devices) {
    server_->setEnabled(true);
    fill(inputs_, devices.sources, inUse_.input);
    fill(outputs_, devices.sinks, inUse_.output);
    QStringList missing;
    if (!inUse_.loopback && !inUse_.input.empty() && !listed(devices.sources, inUse_.input)) {
        missing << QStringLiteral("input ") + QString::fromStdString(inUse_.input);
    }
    if (!inUse_.loopback && !inUse_.output.empty() && !listed(devices.sinks, inUse_.output)) {
        missing << QStringLiteral("output ") + QString::fromStdString(inUse_.output);
    }
    missing_->setText(missing.isEmpty()
                          ? QString()
                          : QStringLiteral("Not there now: ") + missing.join(QStringLiteral(", ")) +
                                QStringLiteral(" (used again when it comes back)"));
    missing_->setVisible(!missing.isEmpty());
}

void SoundDevicesDialog::showNoServer(const std::string& why) {
    inputs_->clear();
    outputs_->clear();
    loopback_->setChecked(true);
    server_->setEnabled(false);
    missing_->setText(QString::fromStdString(why));
    missing_->show();
}

SoundDevicesChoice SoundDevicesDialog::choice() const {
    if (loopback_->isChecked()) return {true, {}, {}};
    return {false, selectedName(inputs_), selectedName(outputs_)};
}

QString SoundDevicesDialog::missingText() const {
    return missing_->isHidden() ? QString() : missing_->text();
}
