// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/capture_source_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "adapters/qt/capture_preview.h"

namespace {

// The entries after the cameras.
enum Entry { testEntry = -1, pictureEntry = -2, videoEntry = -3, currentFileEntry = -4 };

// Runs the modal file chooser and blocks until it is answered. The kind picks the title and the
// name filter, with "All files" as the way round the listed suffixes, and whatever is not a
// picture is asked for as a video. Cancelling gives an empty string, which onSourceActivated takes
// as no choice.
QString askForFile(QWidget* parent, VideoSourceKind kind) {
    if (kind == VideoSourceKind::imageFile) {
        return QFileDialog::getOpenFileName(
            parent, "Picture file", {},
            "Pictures (*.png *.jpg *.jpeg *.bmp *.ppm *.pgm *.gif);;All files (*)");
    }
    return QFileDialog::getOpenFileName(
        parent, "Video file", {},
        "Videos (*.mp4 *.mkv *.webm *.avi *.mov *.ogv *.ogg);;All files (*)");
}

}  // namespace

// The preview is held by reference, so it must outlive the dialog. The cameras are listed once,
// here, and the entries index into that copy, so a camera plugged in later appears when a new
// dialog is made.
CaptureSourceDialog::CaptureSourceDialog(QtCapturePreview& preview, QWidget* parent)
    : QDialog(parent), preview_(preview), cameras_(preview.cameras()) {
    setWindowTitle("Video source");
    // The default answer comes from a file chooser with this dialog as its parent; a caller can
    // put another function in its place before a file entry is activated.
    pickFile = [this](VideoSourceKind kind) { return askForFile(this, kind); };

    sources_ = new QComboBox;
    sources_->setObjectName("sourceList");
    error_ = new QLabel;
    error_->setObjectName("sourceError");
    error_->setWordWrap(true);
    error_->setStyleSheet("color: #b00000");
    // Stays hidden, taking no room in the layout, until useSource has a refusal to show.
    error_->hide();
    auto* controlsBox = new QGroupBox("Picture controls");
    controls_ = new QFormLayout(controlsBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);

    auto* sourceRow = new QFormLayout;
    sourceRow->addRow("Source:", sources_);
    // The widgets above are made without a parent; they become children of the dialog through this
    // layout, which is also what lets findChild reach the sliders.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sourceRow);
    layout->addWidget(error_);
    layout->addWidget(controlsBox);
    layout->addWidget(buttons);

    fillSources();
    fillControls();
    // activated comes from the user's choice and not from setCurrentIndex, so fillSources can move
    // the selection without starting a source again.
    QObject::connect(sources_, &QComboBox::activated, this,
                     &CaptureSourceDialog::onSourceActivated);
    // Close has the reject role in Qt, so the button arrives here as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Rebuilds the list and selects the entry of the source that runs now, which also undoes a
// selection the user made that came to nothing.
void CaptureSourceDialog::fillSources() {
    const VideoPipeline* running = preview_.window() ? preview_.window()->source() : nullptr;
    const VideoSourceChoice current = running ? running->spec() : VideoSourceChoice{};
    sources_->clear();
    for (size_t i = 0; i < cameras_.size(); ++i) {
        // The item data is the index into cameras_, zero or more, so it cannot clash with the
        // negative values of the other entries.
        sources_->addItem(QString::fromStdString(cameras_[i].name), static_cast<int>(i));
        // A choice may give a camera by its name or by its device path, so both are compared.
        if (current.kind == VideoSourceKind::camera &&
            (current.camera == cameras_[i].name || current.camera == cameras_[i].path)) {
            sources_->setCurrentIndex(sources_->count() - 1);
        }
    }
    sources_->addItem("Test picture", testEntry);
    if (current.kind == VideoSourceKind::testPicture) {
        sources_->setCurrentIndex(sources_->count() - 1);
    }
    // A running file gets an entry of its own, under its bare file name, since the two "file..."
    // entries ask for a new file and cannot stand for the one in use.
    if (current.kind == VideoSourceKind::imageFile || current.kind == VideoSourceKind::videoFile) {
        sources_->addItem(QFileInfo(QString::fromStdString(current.path)).fileName(),
                          currentFileEntry);
        sources_->setCurrentIndex(sources_->count() - 1);
    }
    sources_->addItem("Picture file...", pictureEntry);
    sources_->addItem("Video file...", videoEntry);
}

// Rebuilds the sliders from the running source's own list of controls; with no window or no source
// the box is left empty.
void CaptureSourceDialog::fillControls() {
    while (controls_->rowCount() > 0) {
        // removeRow deletes the row's label and slider too, and the slider's connection goes with
        // it.
        controls_->removeRow(0);
    }
    const VideoPipeline* running = preview_.window() ? preview_.window()->source() : nullptr;
    if (!running) {
        return;
    }
    for (const VideoControl& control : running->controls()) {
        auto* slider = new QSlider(Qt::Horizontal);
        const QString name = QString::fromStdString(control.name);
        // This object name is the key controlSlider searches by.
        slider->setObjectName(name);
        slider->setRange(control.minimum, control.maximum);
        // Set before the connection below is made, so showing the present value does not send it
        // back to the source.
        slider->setValue(control.value);
        // A page is a twentieth of the range and at least 1: 0 to 255 gives 12, while 0 to 10
        // would give 0 without the lower bound.
        slider->setPageStep(std::max(1, (control.maximum - control.minimum) / 20));
        // The control is captured by copy because the loop's reference does not last until the
        // slider moves, and the source is looked up at each move because it may have been replaced
        // or dropped meanwhile.
        QObject::connect(slider, &QSlider::valueChanged, this, [this, control](int value) {
            if (preview_.window() && preview_.window()->source()) {
                preview_.window()->source()->setControl(control.name, value);
            }
        });
        controls_->addRow(name + ":", slider);
    }
}

void CaptureSourceDialog::onSourceActivated(int index) {
    const int entry = sources_->itemData(index).toInt();
    VideoSourceChoice spec;
    if (entry >= 0) {
        spec.kind = VideoSourceKind::camera;
        spec.camera = cameras_[static_cast<size_t>(entry)].name;
    } else if (entry == pictureEntry || entry == videoEntry) {
        spec.kind = entry == pictureEntry ? VideoSourceKind::imageFile : VideoSourceKind::videoFile;
        const QString path = pickFile(spec.kind);
        if (path.isEmpty()) {
            // The combo box already shows the "file..." entry that was picked; refilling puts the
            // selection back on the running source.
            fillSources();
            return;
        }
        spec.path = path.toStdString();
    } else if (entry == currentFileEntry) {
        // This file is already the running source, so choosing it again does not restart it.
        return;
    }
    // The test picture matches none of the branches above and arrives here with the choice as
    // default-constructed.
    useSource(spec);
}

bool CaptureSourceDialog::useSource(const VideoSourceChoice& spec) {
    std::string error;
    const bool used = preview_.chooseSource(spec, error);
    error_->setText(used ? QString() : QString::fromStdString(error));
    error_->setVisible(!used);
    // Both are refilled after a refusal as well, so the list and the sliders follow what the
    // preview runs now and not what was asked for.
    fillSources();
    fillControls();
    return used;
}

QString CaptureSourceDialog::errorText() const {
    return error_->text();
}

// Matches sliders alone, so another child of the same name is passed over. The pointer lasts until
// the next fillControls, which deletes the sliders.
QWidget* CaptureSourceDialog::controlSlider(const QString& name) const {
    return findChild<QSlider*>(name);
}
