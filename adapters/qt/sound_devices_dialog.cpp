// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/sound_devices_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick a sound backend and, for the one that lists devices, an input and an output.
// backends_ and options_ run in step, so an index leads from a button to its backend's name.
// showDevices and showNoServer can be called again and again while the dialog is open; each
// replaces both lists and the missing text. Items carry the device's name under kNameRole, apart
// from the text shown, and an empty name stands for the server's default. choice() reads the
// widgets when asked.
constexpr int kNameRole = Qt::UserRole;

// No current row and the default row both give an empty name.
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

SoundDevicesDialog::SoundDevicesDialog(const std::vector<SoundBackendOption>& backends,
                                       const SoundDevices& inUse, QWidget* parent)
    : QDialog(parent), inUse_(inUse), backends_(backends) {
    setWindowTitle(QStringLiteral("Sound devices"));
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
    for (const SoundBackendOption& backend : backends_) {
        auto* option = new QRadioButton(QString::fromStdString(backend.label));
        option->setObjectName(QString::fromStdString(backend.name + "Option"));
        // If inUse names no offered backend, no option starts checked and choice() returns inUse
        // until one is picked.
        option->setChecked(backend.name == inUse.backend);
        options_.push_back(option);
        layout->addWidget(option);
        // There is one pair of lists, so only the first backend that lists devices gets them; a
        // later one is a bare option.
        if (!backend.listsDevices || server_) continue;
        server_ = option;
        layout->addWidget(new QLabel(QStringLiteral("Input (what is received):")));
        layout->addWidget(inputs_);
        layout->addWidget(new QLabel(QStringLiteral("Output (what is transmitted):")));
        layout->addWidget(outputs_);
        layout->addWidget(missing_);
    }
    // The label still needs a place, because showNoServer shows it: without a parent it would open
    // as a window of its own.
    if (!server_) layout->addWidget(missing_);
    layout->addWidget(buttons);
    const auto enableLists = [this] {
        inputs_->setEnabled(listing());
        outputs_->setEnabled(listing());
    };
    for (QRadioButton* option : options_)
        connect(option, &QRadioButton::toggled, this, enableLists);
    // toggled comes only on a change, so the first state is set by hand.
    enableLists();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 460);
}

bool SoundDevicesDialog::listing() const {
    return server_ && server_->isChecked();
}

QRadioButton* SoundDevicesDialog::option(const std::string& backend) const {
    for (size_t i = 0; i < backends_.size(); ++i) {
        if (backends_[i].name == backend) return options_[i];
    }
    return nullptr;
}
void SoundDevicesDialog::fill(QListWidget* list, const std::vector<SoundDevice>& devices,
                              const std::string& inUse) {
    // With another backend in use its names say nothing about this list; an empty one would
    // wrongly mark the default row.
    const bool inUseListed = server_ && option(inUse_.backend) == server_;
    // Keep what the operator selected, else select what is in use.
    const std::string keep = list->currentItem() ? selectedName(list) : inUse;
    // This deletes the items, so the selection had to be saved as a name first.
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
        if (inUseListed && name == inUse) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setText(item->text() + QStringLiteral("  \u2190 in use"));
        }
        // If the server no longer has the kept name, no row is made current here, and selectedName
        // gives the empty name until one is.
        if (name == keep) list->setCurrentItem(item);
    }
}

void SoundDevicesDialog::showDevices(const SoundDeviceList& devices) {
    // Undoes the disabling by showNoServer, but does not check the option again.
    if (server_) server_->setEnabled(true);
    const bool inUseListed = server_ && option(inUse_.backend) == server_;
    fill(inputs_, devices.sources, inUse_.input);
    fill(outputs_, devices.sinks, inUse_.output);
    QStringList missing;
    // An empty name is the server's default and cannot be missing. An input mic1 that is in use
    // but not among the sources gives "Not there now: input mic1 (used again when it comes back)".
    if (inUseListed && !inUse_.input.empty() && !listed(devices.sources, inUse_.input)) {
        missing << QStringLiteral("input ") + QString::fromStdString(inUse_.input);
    }
    if (inUseListed && !inUse_.output.empty() && !listed(devices.sinks, inUse_.output)) {
        missing << QStringLiteral("output ") + QString::fromStdString(inUse_.output);
    }
    missing_->setText(missing.isEmpty()
                          ? QString()
                          : QStringLiteral("Not there now: ") + missing.join(QStringLiteral(", ")) +
                                QStringLiteral(" (used again when it comes back)"));
    missing_->setVisible(!missing.isEmpty());
}

void SoundDevicesDialog::showNoServer(const std::string& why) {
    // The selection goes with the items, so the next showDevices starts from the devices in use.
    inputs_->clear();
    outputs_->clear();
    if (server_) {
        server_->setEnabled(false);
        // A disabled radio button stays checked, so the choice is moved to the first other option;
        // the buttons exclude each other, which unchecks this one. With no other option it stays
        // checked.
        if (server_->isChecked()) {
            for (QRadioButton* other : options_) {
                if (other == server_) continue;
                other->setChecked(true);
                break;
            }
        }
    }
    missing_->setText(QString::fromStdString(why));
    missing_->show();
}

SoundDevices SoundDevicesDialog::choice() const {
    for (size_t i = 0; i < options_.size(); ++i) {
        if (!options_[i]->isChecked()) continue;
        // Rows may still be selected in the disabled lists; they do not count for a backend
        // without devices.
        if (options_[i] != server_) return {backends_[i].name, {}, {}};
        return {backends_[i].name, selectedName(inputs_), selectedName(outputs_)};
    }
    return inUse_;
}

QString SoundDevicesDialog::missingText() const {
    // isHidden() tells the label's own state, so the text is also found while the dialog is not on
    // screen.
    return missing_->isHidden() ? QString() : missing_->text();
}
