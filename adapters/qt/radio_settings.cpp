// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/radio_settings.h"

#include <QSettings>

namespace {

// Keeps the radio setup in QSettings between runs. Loading and saving enter the same group of the
// same store, so each finds the other's keys. Loading checks what it reads and replaces a bad
// push-to-talk text or a number out of range by its default, without giving up the other values;
// saving writes the setup as it is given.
void openRadioGroup(QSettings& settings) {
    settings.beginGroup(QStringLiteral("radio"));
}

// The stored number when it reads as one within minimum..maximum, otherwise fallback.
qint64 storedNumber(const QSettings& settings, const QString& key, qint64 minimum, qint64 maximum,
                    qint64 fallback) {
    // toLongLong leaves ok false for a missing key or a text that is no number, so both end in
    // fallback like a number out of range: a stored leadMs of -5 gives the default lead.
    bool ok = false;
    const qint64 value = settings.value(key).toLongLong(&ok);
    return ok && value >= minimum && value <= maximum ? value : fallback;
}

}  // namespace

RadioSetup loadRadioSetup() {
    QSettings settings(QStringLiteral("kora"), QStringLiteral("kora"));
    openRadioGroup(settings);
    RadioSetup setup;
    setup.ptt.inverted = settings.value(QStringLiteral("invert"), false).toBool();
    std::string ignored;
    const std::string ptt = settings.value(QStringLiteral("ptt"), "none").toString().toStdString();
    // The default choice also replaces the polarity read above, which belonged to the method that
    // did not parse.
    if (!parsePttChoice(ptt, setup.ptt, ignored)) setup.ptt = PttChoice{};
    // A stored polarity is dropped when the method has none.
    if (!hasPolarity(setup.ptt.method)) setup.ptt.inverted = false;
    const KeyingTimes defaults;
    setup.keying.lead = std::chrono::milliseconds(storedNumber(
        settings, QStringLiteral("leadMs"), 0, kLongestPttLeadMs, defaults.lead.count()));
    setup.keying.tail = std::chrono::milliseconds(storedNumber(
        settings, QStringLiteral("tailMs"), 0, kLongestPttLeadMs, defaults.tail.count()));
    setup.keying.maxTransmit =
        std::chrono::seconds(storedNumber(settings, QStringLiteral("maxTransmitSeconds"), 1,
                                          kLongestTransmitSeconds, defaults.maxTransmit.count()));
    return setup;
}

void saveRadioSetup(const RadioSetup& setup) {
    QSettings settings(QStringLiteral("kora"), QStringLiteral("kora"));
    openRadioGroup(settings);
    settings.setValue(QStringLiteral("ptt"), QString::fromStdString(pttChoiceText(setup.ptt)));
    settings.setValue(QStringLiteral("invert"), setup.ptt.inverted);
    settings.setValue(QStringLiteral("leadMs"), static_cast<qint64>(setup.keying.lead.count()));
    settings.setValue(QStringLiteral("tailMs"), static_cast<qint64>(setup.keying.tail.count()));
    settings.setValue(QStringLiteral("maxTransmitSeconds"),
                      static_cast<qint64>(setup.keying.maxTransmit.count()));
}
