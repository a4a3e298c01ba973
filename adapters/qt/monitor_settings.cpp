// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/monitor_settings.h"

#include <QSettings>

namespace {

// Both functions open the same store and group and use the same four keys, so a renamed key
// changes for reading and writing together, and a value kept under the old name falls back to its
// default.
const QString kOpen = QStringLiteral("open");
const QString kGeometry = QStringLiteral("geometry");
const QString kSmooth = QStringLiteral("smooth");
const QString kShowTx = QStringLiteral("showTransmitted");

QSettings stationSettings() {
    return QSettings(QStringLiteral("kora"), QStringLiteral("kora"));
}

// A value that is there and reads as true or false; otherwise the default.
bool readBool(const QSettings& settings, const QString& key, bool fallback) {
    // Compared as text because a value read back from an INI file is the string "true", while one
    // just set may still be a bool; toString gives the same word for both. A "1" or "yes" gives
    // the fallback.
    const QVariant value = settings.value(key);
    if (!value.isValid()) return fallback;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return fallback;
}

}  // namespace

MonitorSettings loadMonitorSettings() {
    QSettings settings = stationSettings();
    settings.beginGroup(QStringLiteral("monitor"));
    MonitorSettings loaded;
    loaded.open = readBool(settings, kOpen, loaded.open);
    loaded.smooth = readBool(settings, kSmooth, loaded.smooth);
    loaded.showTx = readBool(settings, kShowTx, loaded.showTx);
    const QVariant geometry = settings.value(kGeometry);
    // Any other type leaves the geometry empty, which the Monitor takes as no remembered place.
    if (geometry.typeId() == QMetaType::QByteArray) loaded.geometry = geometry.toByteArray();
    return loaded;
}

void saveMonitorSettings(const MonitorSettings& settings) {
    QSettings stored = stationSettings();
    stored.beginGroup(QStringLiteral("monitor"));
    stored.setValue(kOpen, settings.open);
    stored.setValue(kGeometry, settings.geometry);
    stored.setValue(kSmooth, settings.smooth);
    stored.setValue(kShowTx, settings.showTx);
    stored.endGroup();
    stored.sync();
}
