// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/recording_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Takes a single local sound file dropped inside a rectangle of a widget, by filtering the
// widget's events. The constructor turns on drops and makes the target the parent, so the filter
// goes with it. Nothing is kept between events: drag and drop each judge the mime data and
// position afresh.
const QStringList kSoundEndings = {"flac", "wav", "ogg", "oga", "opus", "mp3",
                                   "aiff", "aif", "w64", "caf", "au"};

// The one local sound file the drag carries; empty for anything else.
QString droppedSound(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return RecordingDrop::isSoundFile(path) ? path : QString();
}

}  // namespace

RecordingDrop::RecordingDrop(QWidget* target, QRect area, Dropped dropped)
    : QObject(target), area_(area), dropped_(std::move(dropped)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool RecordingDrop::isSoundFile(const QString& path) {
    // Only the part after the last dot counts, in either case: take.1.WAV matches wav. The file is
    // not opened.
    return kSoundEndings.contains(QFileInfo(path).suffix().toLower());
}

bool RecordingDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppedSound(drag->mimeData()).isEmpty()) break;
            if (area_.contains(drag->position().toPoint())) {
                drag->acceptProposedAction();
            } else {
                // Refused and consumed: the target's own handler does not see this drag.
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = droppedSound(drop->mimeData());
            if (path.isEmpty() || !area_.contains(drop->position().toPoint())) break;
            drop->acceptProposedAction();
            if (dropped_) dropped_(path);
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
