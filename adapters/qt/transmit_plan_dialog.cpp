// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/transmit_plan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Lets the operator edit a copy of the transmit plan. The constructor fills the fields from the
// plan it is given, and nothing flows back while they are edited. Only accept reads the fields
// into plan_, so a cancelled dialog leaves plan_ as it was passed in. The fit is carried between
// the two as a position in this array, which therefore has to keep the order of the combo box
// entries.
constexpr PictureFit kFits[] = {PictureFit::pad, PictureFit::crop, PictureFit::stretch};

}  // namespace

TransmitPlanDialog::TransmitPlanDialog(const TransmitPlan& current, QWidget* parent)
    : QDialog(parent), plan_(current) {
    setWindowTitle(QStringLiteral("Transmit picture"));
    // Held in a public member and looked up at each click on Add, so it can be replaced after
    // construction.
    pickFiles = [this] {
        return QFileDialog::getOpenFileNames(
            this, QStringLiteral("Pictures to transmit"), QString(),
            QStringLiteral("Pictures and videos (*.png *.jpg *.jpeg *.bmp *.gif *.ppm *.pgm "
                           "*.webp *.mp4 *.avi *.webm *.mkv *.mov);;All files (*)"));
    };
    auto* form = new QFormLayout(this);
    fit_ = new QComboBox(this);
    fit_->setObjectName(QStringLiteral("fit"));
    fit_->addItems({QStringLiteral("Pad: the whole picture, black bars beside it"),
                    QStringLiteral("Crop: the picture filled, the overhang cut off"),
                    QStringLiteral("Stretch: the picture filled, its shape lost")});
    for (int i = 0; i < 3; ++i) {
        if (kFits[i] == current.fit) fit_->setCurrentIndex(i);
    }
    form->addRow(QStringLiteral("&Fit:"), fit_);

    pictures_ = new QListWidget(this);
    pictures_->setObjectName(QStringLiteral("pictures"));
    for (const std::string& path : current.pictures) {
        pictures_->addItem(QString::fromStdString(path));
    }
    form->addRow(QStringLiteral("&Pictures, in turn\n(none: the TX screen's source):"), pictures_);
    auto* listButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add..."), this);
    add->setObjectName(QStringLiteral("add"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("remove"));
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    form->addRow(listButtons);
    // A cancelled file dialog returns an empty list, which adds nothing.
    connect(add, &QPushButton::clicked, this, [this] { pictures_->addItems(pickFiles()); });
    // Deleting an item also takes it out of the list widget. With nothing selected currentItem is
    // null and the delete does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete pictures_->currentItem(); });

    auto* eachRow = new QHBoxLayout;
    each_ = new QSpinBox(this);
    each_->setObjectName(QStringLiteral("each"));
    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // 120 down to that.
    each_->setRange(1, 3600);
    // A secondsEach above zero means the plan counts in seconds; otherwise framesEach applies. The
    // unit box below uses the same test, so number and unit agree.
    each_->setValue(current.secondsEach > 0 ? current.secondsEach : current.framesEach);
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->addItems({QStringLiteral("frames"), QStringLiteral("seconds")});
    unit_->setCurrentIndex(current.secondsEach > 0 ? 1 : 0);
    eachRow->addWidget(each_);
    eachRow->addWidget(unit_);
    form->addRow(QStringLiteral("Each for:"), eachRow);
    loop_ = new QCheckBox(QStringLiteral("&Loop: start again after the last"), this);
    loop_->setObjectName(QStringLiteral("loop"));
    loop_->setChecked(current.loop);
    form->addRow(loop_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TransmitPlanDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TransmitPlanDialog::reject);
    form->addRow(buttons);
}

void TransmitPlanDialog::accept() {
    // currentIndex is -1 when nothing is selected; the max turns that into the first entry, pad.
    plan_.fit = kFits[std::max(0, fit_->currentIndex())];
    // plan_ still holds the pictures it was constructed with, so without the clear they would be
    // listed twice.
    plan_.pictures.clear();
    for (int row = 0; row < pictures_->count(); ++row) {
        plan_.pictures.push_back(pictures_->item(row)->text().toStdString());
    }
    const bool seconds = unit_->currentIndex() == 1;
    // Only one unit carries the number: 10 seconds gives framesEach 1 and secondsEach 10, while 10
    // frames gives 10 and 0. The zero is what the constructor reads back as frames.
    plan_.framesEach = seconds ? 1 : each_->value();
    plan_.secondsEach = seconds ? each_->value() : 0;
    plan_.loop = loop_->isChecked();
    // Comes last because it closes the dialog and emits accepted, by which time plan_ has to be
    // complete.
    QDialog::accept();
}
