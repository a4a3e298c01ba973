// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/settings_file.h"

#include <QFile>
#include <QSettings>

namespace {

std::unique_ptr<QSettings> openSettings() {
    // The native format is an INI file named kora.conf on Linux.
    return std::make_unique<QSettings>(QStringLiteral("kora"), QStringLiteral("kora"));
}

}  // namespace

SettingsFile::SettingsFile() : settings_(openSettings()) {
    // The file is read at the first look into it; only then is its status known.
    settings_->allKeys();
    if (settings_->status() == QSettings::NoError) return;
    // Qt would write the next values over the damaged file: keep it aside first.
    const QString damaged = settings_->fileName();
    const QString aside = damaged + QStringLiteral(".damaged");
    settings_.reset();
    QFile::remove(aside);
    const bool kept = QFile::rename(damaged, aside);
    if (!kept) QFile::remove(damaged);
    settings_ = openSettings();
    notice_ = "The settings file " + damaged.toStdString() + " could not be read" +
              (kept ? " (kept as " + aside.toStdString() + ")" : std::string()) +
              "; the station starts with its start values";
}

SettingsFile::~SettingsFile() = default;

std::string SettingsFile::path() const {
    return settings_->fileName().toStdString();
}

std::optional<std::string> SettingsFile::text(const std::string& key) const {
    const QString name = QString::fromStdString(key);
    if (!settings_->contains(name)) return std::nullopt;
    const QVariant value = settings_->value(name);
    // A list or a group under the key is no text of ours.
    if (value.typeId() != QMetaType::QString) return std::string();
    return value.toString().toStdString();
}

void SettingsFile::setText(const std::string& key, const std::string& value) {
    settings_->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void SettingsFile::sync() {
    settings_->sync();
}
