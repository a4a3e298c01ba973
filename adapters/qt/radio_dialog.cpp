// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/radio_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "adapters/ptt/hamlib_rigs.h"
#include "adapters/ptt/radio_guard.h"

namespace {

// Edits the push-to-talk and keying settings in a form and can key the radio briefly to try them.
// The constructor fills the fields from the setup it is given, and a change of method shows only
// the rows that method uses. OK and Test both go through readFields(), which checks the fields. OK
// then stores the result in setup_; Test opens the radio from the current fields without storing
// them, keys it and holds it in testing_ until a timer calls finishTest() to release it.
struct MethodEntry {
    PttMethod method;
    const char* caption;
};
// The order shown in the combo box. Each method travels as the item's data, so reordering entries
// does not change what a choice means.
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
// Hamlib's dummy rig, the model offered when none is set.
constexpr int kDummyRigModel = 1;

// Null when Hamlib does not list the model; showRigModel() then adds an entry for the bare number.
const HamlibRig* rigOfModel(int model) {
    for (const HamlibRig& rig : hamlibRigs()) {
        if (rig.model == model) return &rig;
    }
    return nullptr;
}

QSpinBox* spinBox(const char* name, int minimum, int maximum, int value, const char* suffix) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    // The range must come before the value: a new QSpinBox stops at 99, so port 4532 set first
    // would be cut to 99. A value outside the range is moved to its nearest end.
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
        // The item just added is the last one, hence count() - 1. Without a match the first entry
        // stays selected.
        if (entry.method == ptt.method) method_->setCurrentIndex(method_->count() - 1);
    }
    rigMaker_ = new QComboBox;
    rigMaker_->setObjectName(QStringLiteral("rigMaker"));
    rigModel_ = new QComboBox;
    rigModel_->setObjectName(QStringLiteral("rigModel"));
    // Fills both rig boxes, so both must exist by now.
    showRigModel(ptt.rigModel > 0 ? ptt.rigModel : kDummyRigModel);
    device_ = new QLineEdit(QString::fromStdString(ptt.device));
    device_->setObjectName(QStringLiteral("device"));
    device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
    baud_ = new QComboBox;
    baud_->setObjectName(QStringLiteral("baud"));
    baud_->addItem(QStringLiteral("The rig's own"), 0);
    for (int baud : kCommonBauds) baud_->addItem(QString::number(baud), baud);
    // findData() gives -1 for a rate not in the list, and the first entry, with data 0, then stays
    // selected.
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
    form_->addRow(QStringLiteral("Rig ma&ker:"), rigMaker_);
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

    test_ = new QPushButton(QStringLiteral("T&est"));
    test_->setObjectName(QStringLiteral("testButton"));
    test_->setToolTip(QStringLiteral("Keys the radio for a second, then releases it"));
    testResult_ = new QLabel;
    testResult_->setObjectName(QStringLiteral("testResult"));
    testResult_->setWordWrap(true);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test_);
    testRow->addWidget(testResult_, 1);
    connect(test_, &QPushButton::clicked, this, &RadioDialog::startTest);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &RadioDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RadioDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(problem_);
    layout->addLayout(testRow);
    layout->addWidget(buttons);

    // Connected only once all the fields and the Test button exist, since showMethodFields()
    // touches them. Messages about the previous method are cleared because they no longer apply.
    connect(method_, &QComboBox::currentIndexChanged, this, [this] {
        problem_->clear();
        testResult_->clear();
        showMethodFields();
    });
    // Another maker needs another model list; 0 asks for no particular model, so showModelsOf()
    // falls back to the first.
    connect(rigMaker_, &QComboBox::currentIndexChanged, this,
            [this] { showModelsOf(rigMaker_->currentText(), 0); });
    // The method was selected before its signal was connected, so the rows are set up once by
    // hand.
    showMethodFields();
}

PttMethod RadioDialog::chosenMethod() const {
    return static_cast<PttMethod>(method_->currentData().toInt());
}

void RadioDialog::showMethodFields() {
    const PttMethod method = chosenMethod();
    const bool cat = method == PttMethod::cat;
    form_->setRowVisible(rigMaker_, cat);
    form_->setRowVisible(rigModel_, cat);
    // Also off while a test holds the radio, so changing the method during a test cannot turn the
    // button on again.
    test_->setEnabled(method != PttMethod::none && !testing_);
    form_->setRowVisible(device_, method != PttMethod::none && method != PttMethod::rigctld);
    form_->setRowVisible(baud_, cat);
    form_->setRowVisible(host_, method == PttMethod::rigctld);
    form_->setRowVisible(port_, method == PttMethod::rigctld);
    form_->setRowVisible(gpio_, method == PttMethod::cm108);
    form_->setRowVisible(invert_, hasPolarity(method));
    device_->setPlaceholderText(method == PttMethod::cm108 ? QStringLiteral("/dev/hidraw0")
                                                           : QStringLiteral("/dev/ttyUSB0"));
    // Fits the window to the rows now visible.
    adjustSize();
}

// The fields go through the --ptt form, so the window accepts exactly what the command line
// does.
bool RadioDialog::readFields(RadioSetup& setup, std::string& error) const {
    PttChoice choice;
    choice.method = chosenMethod();
    choice.rigModel = rigModel_->currentData().toInt();
    choice.device = device_->text().trimmed().toStdString();
    choice.baud = baud_->currentData().toInt();
    choice.host = host_->text().trimmed().toStdString();
    choice.port = port_->value();
    choice.gpio = gpio_->value();
    // The box keeps its tick while its row is hidden, so the tick counts only for a method that
    // has a polarity.
    choice.inverted = hasPolarity(choice.method) && invert_->isChecked();
    // The choice is written as text and parsed back. On failure setup is left untouched and error
    // holds the reason.
    if (!parsePttChoice(pttChoiceText(choice), choice, error)) return false;
    setup.ptt = choice;
    setup.keying.lead = std::chrono::milliseconds(lead_->value());
    setup.keying.tail = std::chrono::milliseconds(tail_->value());
    setup.keying.maxTransmit = std::chrono::seconds(maxTransmit_->value());
    return true;
}

void RadioDialog::showRigModel(int model) {
    // Clearing and refilling the box changes its current index, and each change would refill the
    // models through currentIndexChanged. The one refill needed is called directly below.
    const QSignalBlocker blocker(rigMaker_);
    rigMaker_->clear();
    for (const HamlibRig& rig : hamlibRigs()) {
        const QString maker = QString::fromStdString(rig.maker);
        // Many models share a maker, so a maker is added only when first met.
        if (rigMaker_->findText(maker) < 0) rigMaker_->addItem(maker);
    }
    const HamlibRig* rig = rigOfModel(model);
    // A model this Hamlib does not list (a setting from another version) stays as it was.
    const QString maker = rig ? QString::fromStdString(rig->maker) : QStringLiteral("Other");
    if (rigMaker_->findText(maker) < 0) rigMaker_->addItem(maker);
    rigMaker_->setCurrentIndex(rigMaker_->findText(maker));
    showModelsOf(maker, model);
    // The number is kept as the item's data, so an unlisted model 99999 appears as "Model 99999"
    // and readFields() returns 99999 again.
    if (!rig) rigModel_->addItem(QStringLiteral("Model %1").arg(model), model);
    rigModel_->setCurrentIndex(rigModel_->findData(model));
}

void RadioDialog::showModelsOf(const QString& maker, int model) {
    rigModel_->clear();
    for (const HamlibRig& rig : hamlibRigs()) {
        if (QString::fromStdString(rig.maker) != maker) continue;
        rigModel_->addItem(
            QStringLiteral("%1 (%2)").arg(QString::fromStdString(rig.name)).arg(rig.model),
            rig.model);
    }
    // A model not among this maker's gives -1, and the first entry is selected instead.
    const int at = rigModel_->findData(model);
    rigModel_->setCurrentIndex(at >= 0 ? at : 0);
}

void RadioDialog::showProblem(const std::string& error) {
    // The option's name means nothing here: say what is wrong with the fields.
    const std::string prefix = "--ptt ";
    // Both the prefix and a colon are needed for the cut: "--ptt cat: no device" shows as "no
    // device", while any other text is shown whole. An empty error clears the label.
    const size_t reason = error.find(": ");
    problem_->setText(QString::fromStdString(
        error.rfind(prefix, 0) == 0 && reason != std::string::npos ? error.substr(reason + 2)
                                                                   : error));
}

void RadioDialog::accept() {
    std::string error;
    RadioSetup setup;
    // Returning without QDialog::accept() keeps the window open with the fields as typed, and
    // setup_ is unchanged.
    if (!readFields(setup, error)) {
        showProblem(error);
        return;
    }
    setup_ = setup;
    QDialog::accept();
}

void RadioDialog::startTest() {
    std::string error;
    RadioSetup setup;
    // testing_ is checked first, so a second start during a test reads nothing and leaves the
    // keyed radio alone.
    if (testing_ || !readFields(setup, error)) {
        showProblem(error);
        return;
    }
    problem_->clear();
    std::unique_ptr<PushToTalk> ptt = openPushToTalk(setup.ptt, error);
    // The guard takes over the opened connection and may itself fail, so the null check below
    // covers both steps, with the reason in error.
    if (ptt) ptt = guardedPushToTalk(std::move(ptt), setup.ptt, error);
    if (!ptt || !ptt->key(error)) {
        testResult_->setText(QStringLiteral("The radio cannot be keyed: ") +
                             QString::fromStdString(error));
        return;
    }
    testResult_->setText(QStringLiteral("Keyed ") + QString::fromStdString(ptt->name()) +
                         QStringLiteral("…"));
    // Moving the connection into the dialog keeps it open after this function returns, and a
    // non-null testing_ marks the test as running.
    testing_ = std::move(ptt);
    test_->setEnabled(false);
    // With the dialog as receiver, the timer does not call finishTest() once the dialog is
    // destroyed.
    QTimer::singleShot(kTestKeyedFor, this, &RadioDialog::finishTest);
}

void RadioDialog::finishTest() {
    if (!testing_) return;
    // Copied now, because the messages below need the name after testing_ is gone.
    const QString name = QString::fromStdString(testing_->name());
    std::string lost;
    // Must be asked before the release, while the radio should still be keyed.
    const bool held = testing_->confirmKeyed(lost);
    std::string why;
    // A failed release is tried once more; the second call runs only when the first returns false.
    const bool released = testing_->release(why) || testing_->release(why);
    // Must come before showMethodFields(), which enables the Test button only when testing_ is
    // empty.
    testing_.reset();
    showMethodFields();
    // Checked before held: a radio that may still be transmitting matters more than one that lost
    // its keying.
    if (!released) {
        testResult_->setText(name + QStringLiteral(" was keyed but could not be released (") +
                             QString::fromStdString(why) +
                             QStringLiteral("): check that it is not transmitting"));
    } else if (!held) {
        testResult_->setText(name + QStringLiteral(" was keyed but did not stay keyed: ") +
                             QString::fromStdString(lost));
    } else {
        testResult_->setText(name + QStringLiteral(" was keyed for a second and released"));
    }
}
