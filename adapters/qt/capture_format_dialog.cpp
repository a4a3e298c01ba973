// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/capture_format_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "adapters/qt/capture_preview.h"

// Lists the formats the preview's running source offers and hands the operator's selection back to
// the preview. The constructor copies the offer into formats_ once and adds one list row per entry
// in the same order, so a row number is also an index into formats_; apply() depends on that. OK
// closes the dialog only if apply() succeeds, so after a refusal the error shows and another row
// can be tried.
CaptureFormatDialog::CaptureFormatDialog(QtCapturePreview& preview, QWidget* parent)
    : QDialog(parent), preview_(preview) {
    setWindowTitle("Video format");
    const VideoPipeline* source = preview.window() ? preview.window()->source() : nullptr;
    const VideoFormat current = source ? source->format() : VideoFormat{};
    if (source) {
        formats_ = source->formats();
    }

    auto* heading = new QLabel;
    list_ = new QListWidget;
    list_->setObjectName("formatList");
    for (const VideoFormat& format : formats_) {
        list_->addItem(QString::fromStdString(describeFormat(format)));
        // If the current format is not among those offered, no row is selected here, and apply()
        // returns false for as long as that stays so.
        if (format == current) {
            list_->setCurrentRow(list_->count() - 1);
        }
    }
    if (formats_.empty()) {
        heading->setText(current.width > 0
                             ? "The source offers no other format than " +
                                   QString::fromStdString(describeFormat(current)) + "."
                             : "The source offers no choice of format.");
        list_->hide();
    } else {
        // formats_ is filled only from a source, so source is not null in this branch.
        heading->setText("Size and frame rate of " +
                         QString::fromStdString(describeSource(source->spec())) + ":");
    }
    error_ = new QLabel;
    error_->setObjectName("formatError");
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #b00000");
    error_->hide();
    auto* buttons =
        new QDialogButtonBox(formats_.empty() ? QDialogButtonBox::Close
                                              : QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_);
    layout->addWidget(error_);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply()) {
            accept();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CaptureFormatDialog::apply() {
    const int row = list_->currentRow();
    // currentRow() is -1 when the list has no current row; the preview is then not asked and the
    // error label keeps its state.
    if (row < 0 || row >= static_cast<int>(formats_.size())) {
        return false;
    }
    std::string error;
    const bool applied = preview_.chooseFormat(formats_[static_cast<size_t>(row)], error);
    error_->setText(QString::fromStdString(error));
    error_->setVisible(!applied);
    return applied;
}

QString CaptureFormatDialog::errorText() const {
    return error_->text();
}
