// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/radio_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct MethodEntry {
    PttMethod method;
    const char* caption;
};
constexpr MethodEntry kMethods[] = {
    {PttMethod::none, "None"},
    {PttMethod::cat, "CAT (Hamlib rig control)"},
    {PttMethod::rigctld, "rigctld (Hamlib rig server)"},
    {PttMethod::rts, "Serial port RTS"},
    {PttMethod::dtr, "Serial port DTR"},
    {PttMethod::cm108, "CM108/CM119 USB interface GPIO"},
};
constexpr int kCommonBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kDefaultRigServerPort = 4532;

QSpinBox* spinBox(const char* name, int minimum, int maximum, int value, const char* suffix) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(QString::fromLatin1(suffix));
    return box;
}

}  // namespace

RadioDialog::RadioDialog(const RadioSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup) {
    setWindowTitle(QStringLiteral("Radio"));
    const PttChoice& ptt = setup.ptt;

    method_ = new QComboBox;
    method_->setObjectName(QStringLiteral("method"));
    for (const MethodEntry& entry : kMethods) {
        method_->addItem(QString::fromLatin1(entry.caption), static_cast<int>(entry.method));
        if (entry.method == ptt.method) method_->setCurrentIndex(method_->count() - 1);
    }
    rigModel_ = spinBox("rigModel", 1, 999999, ptt.rigModel > 0 ? ptt.rigModel : 1, "");
    device_ = new QLineEdit(QString::fromStdString(ptt.device));
    device_->setObjectName(QStringLiteral("device"));
    device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    baud_ = new QComboBox;
    baud_->setObjectName(QStringLiteral("baud"));
    baud_->addItem(QStringLiteral("The rig's own"), 0);
    for (int baud : kCommonBauds) baud_->addItem(QString::number(baud), baud);
    if (const int at = baud_->findData(ptt.baud); at >= 0) baud_->setCurrentIndex(at);
    host_ = new QLineEdit(QString::fromStdString(ptt.host.empty() ? "localhost" : ptt.host));
    host_->setObjectName(QStringLiteral("host"));
    port_ = spinBox("port", 1, 65535, ptt.port > 0 ? ptt.port : kDefaultRigServerPort, "");
    gpio_ = spinBox("gpio", 1, kMaxCm108Gpio, ptt.gpio, "");
    invert_ = new QCheckBox(QStringLiteral("Key with the line low"));
    invert_->setObjectName(QStringLiteral("invert"));
    invert_->setChecked(ptt.inverted);
    lead_ =
        spinBox("lead", 0, kLongestPttLeadMs, static_cast<int>(setup.keying.lead.count()), " ms");
    tail_ =
        spinBox("tail", 0, kLongestPttLeadMs, static_cast<int>(setup.keying.tail.count()), " ms");
    maxTransmit_ = spinBox("maxTransmit", 1, kLongestTransmitSeconds,
                           static_cast<int>(setup.keying.maxTransmit.count()), " s");
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #a00000"));

    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("&Push-to-talk:"), method_);
    form_->addRow(QStringLiteral("Rig &model:"), rigModel_);
    form_->addRow(QStringLiteral("&Device:"), device_);
    form_->addRow(QStringLiteral("&Baud rate:"), baud_);
    form_->addRow(QStringLiteral("&Host:"), host_);
    form_->addRow(QStringLiteral("P&ort:"), port_);
    form_->addRow(QStringLiteral("&GPIO:"), gpio_);
    form_->addRow(QString(), invert_);
    form_->addRow(QStringLiteral("&Lead (keyed before the sound):"), lead_);
    form_->addRow(QStringLiteral("&Tail (keyed after the sound):"), tail_);
    form_->addRow(QStringLiteral("Ma&ximum transmit time:"), maxTransmit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &RadioDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RadioDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);

    connect(method_, &QComboBox::currentIndexChanged, this, [this] {
        problem_->clear();
        showMethodFields();
    });
    showMethodFields();
}

PttMethod RadioDialog::chosenMethod() const {
    return static_cast<PttMethod>(method_->currentData().toInt());
}

void RadioDialog::showMethodFields() {
    const PttMethod method = chosenMethod();
    const bool cat = method == PttMethod::cat;
    form_->setRowVisible(rigModel_, cat);
    form_->setRowVisible(device_, method != PttMethod::none && method != PttMethod::rigctld);
    form_->setRowVisible(baud_, cat);
    form_->setRowVisible(host_, method == PttMethod::rigctld);
    form_->setRowVisible(port_, method == PttMethod::rigctld);
    form_->setRowVisible(gpio_, method == PttMethod::cm108);
    form_->setRowVisible(invert_, hasPolarity(method));
    device_->setPlaceholderText(method == PttMethod::cm108 ? QStringLiteral("/dev/hidraw0")
                                                           : QStringLiteral("/dev/ttyUSB0"));
    adjustSize();
}

// The fields go through the --ptt form, so the window accepts exactly what the command line
// does.
bool RadioDialog::readFields(RadioSetup& setup, std::string& error) const {
    PttChoice choice;
    choice.method = chosenMethod();
    choice.rigModel = rigModel_->value();
    choice.device = device_->text().trimmed().toStdString();
    choice.baud = baud_->currentData().toInt();
    choice.host = host_->text().trimmed().toStdString();
    choice.port = port_->value();
    choice.gpio = gpio_->value();
    choice.inverted = hasPolarity(choice.method) && invert_->isChecked();
    if (!parsePttChoice(pttChoiceText(choice), choice, error)) return false;
    setup.ptt = choice;
    setup.keying.lead = std::chrono::milliseconds(lead_->value());
    setup.keying.tail = std::chrono::milliseconds(tail_->value());
    setup.keying.maxTransmit = std::chrono::seconds(maxTransmit_->value());
    return true;
}

void RadioDialog::accept() {
    std::string error;
    RadioSetup setup;
    if (!readFields(setup, error)) {
        // The option's name means nothing here: say what is wrong with the fields.
        const std::string prefix = "--ptt ";
        const size_t reason = error.find(": ");
        problem_->setText(QString::fromStdString(
            error.rfind(prefix, 0) == 0 && reason != std::string::npos ? error.substr(reason + 2)
                                                                       : error));
        return;
    }
    setup_ = setup;
    QDialog::accept();
}
