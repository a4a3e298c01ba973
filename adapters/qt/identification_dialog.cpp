// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/identification_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "tx/caption_font.h"
#include "tx/morse_identification.h"

namespace {

// Empty when the font draws every character of text, else the reason.
std::string drawingProblem(const std::string& text) {
    // The first character without a glyph ends the search, so the message names a single character
    // even when several are missing. An empty text has none to fail and passes.
    for (char character : text) {
        if (!hasGlyph(character)) {
            return "\"" + std::string(1, character) + "\" cannot be drawn in the picture";
        }
    }
    return {};
}

}  // namespace

// identification_ starts as a copy of current, and only a successful accept() replaces it.
IdentificationDialog::IdentificationDialog(const Identification& current, QWidget* parent)
    : QDialog(parent), identification_(current) {
    setWindowTitle(QStringLiteral("Station identification"));
    auto* form = new QFormLayout(this);
    callsign_ = new QLineEdit(QString::fromStdString(current.callsign), this);
    callsign_->setObjectName(QStringLiteral("callsign"));
    form->addRow(QStringLiteral("&Callsign:"), callsign_);
    caption_ = new QLineEdit(QString::fromStdString(current.caption), this);
    caption_->setObjectName(QStringLiteral("caption"));
    form->addRow(QStringLiteral("C&aption:"), caption_);
    place_ = new QComboBox(this);
    place_->setObjectName(QStringLiteral("captionAtTop"));
    place_->addItems({QStringLiteral("Bottom"), QStringLiteral("Top")});
    // Index 0 is Bottom and 1 is Top. accept() reads the choice back by the same index, so the
    // order of the items must not change on its own; the size below works alike.
    place_->setCurrentIndex(current.captionAtTop ? 1 : 0);
    form->addRow(QStringLiteral("&Place:"), place_);
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("largeCaption"));
    size_->addItems({QStringLiteral("Small (4 characters a line)"),
                     QStringLiteral("Large (3 characters a line)")});
    size_->setCurrentIndex(current.largeCaption ? 1 : 0);
    form->addRow(QStringLiteral("&Size:"), size_);
    morse_ =
        new QCheckBox(QStringLiteral("&Key the callsign in Morse after each transmission"), this);
    morse_->setObjectName(QStringLiteral("morse"));
    morse_->setChecked(current.morse);
    form->addRow(morse_);
    speed_ = new QSpinBox(this);
    speed_->setObjectName(QStringLiteral("morseSpeed"));
    speed_->setRange(kMinMorseSpeed, kMaxMorseSpeed);
    speed_->setSuffix(QStringLiteral(" words/min"));
    speed_->setValue(current.morseWordsPerMinute);
    form->addRow(QStringLiteral("Morse s&peed:"), speed_);
    tone_ = new QSpinBox(this);
    tone_->setObjectName(QStringLiteral("morseTone"));
    // The range has to be set before the value: a spin box clamps what it is given, and with its
    // default range of 0 to 99 a tone of 700 would become 99.
    tone_->setRange(kMinMorseTone, kMaxMorseTone);
    tone_->setSuffix(QStringLiteral(" Hz"));
    tone_->setValue(current.morseToneHertz);
    form->addRow(QStringLiteral("Morse &tone:"), tone_);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    form->addRow(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &IdentificationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &IdentificationDialog::reject);
    form->addRow(buttons);
}

// Gathers the fields into a local copy, checks that, and stores it only when no problem was found,
// so a refused OK leaves identification_ as it was.
void IdentificationDialog::accept() {
    Identification chosen;
    // The checks below see the trimmed, upper-case form: " n0call " is tested and stored as
    // "N0CALL". The caption is trimmed too but keeps its case.
    chosen.callsign = callsign_->text().trimmed().toUpper().toStdString();
    chosen.caption = caption_->text().trimmed().toStdString();
    chosen.captionAtTop = place_->currentIndex() == 1;
    chosen.largeCaption = size_->currentIndex() == 1;
    chosen.morse = morse_->isChecked();
    chosen.morseWordsPerMinute = speed_->value();
    chosen.morseToneHertz = tone_->value();
    std::string problem = drawingProblem(chosen.callsign);
    if (problem.empty()) problem = drawingProblem(chosen.caption);
    if (problem.empty() && chosen.morse) {
        // An empty callsign passes drawingProblem(), so Morse needs its own test for it before the
        // text is checked for keying.
        problem = chosen.callsign.empty() ? "Morse keys the callsign: give one"
                                          : morseTextProblem(chosen.callsign);
    }
    if (!problem.empty()) {
        problem_->setText(QString::fromStdString(problem));
        // Returning without QDialog::accept() keeps the dialog open with the entries in place.
        return;
    }
    identification_ = chosen;
    QDialog::accept();
}
