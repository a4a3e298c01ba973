// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/picture_strip.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cstring>

namespace {

// Shows one row of thumbnails: the pictures given to add(), held in memory, then those saved in
// the capture folder, each newest first. A single index runs over both lists, received pictures
// below recentCount() and saved ones from there up to count(); painting, clicks and the menu all
// go by it. The scroll bar's value is the index of the first picture in sight. Each change to a
// list calls updateHistory() and then updatePictures(), so that the scroll range fits before the
// repaint. Saved pictures are read from disk when they are needed and kept in a limited cache.
constexpr int kWidth = 96;
constexpr int kHeight = 120;
constexpr int kRowBytes = kWidth * 3;
constexpr int kSpacing = 4;
constexpr int kSmallestSlot = 24;
// The slots a strip of its preferred size shows.
constexpr int kPreferredSlots = 12;
// How long the note on a picture clicked to save stays.
constexpr int kNoteMilliseconds = 2500;

// The station's captures and saved pictures: kora-<time>.png, kora N.BMP, kora N.PNG.
const QStringList kPictureNames = {QStringLiteral("kora*.png"), QStringLiteral("kora*.PNG"),
                                   QStringLiteral("kora*.bmp"), QStringLiteral("kora*.BMP")};

}  // namespace

PictureStrip::PictureStrip(Save save, QWidget* parent)
    : QWidget(parent), save_(std::move(save)), thumbnails_(kThumbnailsKept) {
    setToolTip(
        QStringLiteral("The last pictures received, then the pictures saved, newest first: "
                       "click a received one to save it, a saved one to open it"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    history_ = new QScrollBar(Qt::Horizontal, this);
    history_->setObjectName(QStringLiteral("stripHistory"));
    history_->setCursor(Qt::ArrowCursor);
    connect(history_, &QScrollBar::valueChanged, this, [this] { updatePictures(); });
    folderButton_ = new QPushButton(QStringLiteral("&Folder"), this);
    folderButton_->setObjectName(QStringLiteral("stripFolder"));
    folderButton_->setToolTip(QStringLiteral("Show the capture folder"));
    folderButton_->setCursor(Qt::ArrowCursor);
    connect(folderButton_, &QPushButton::clicked, this, &PictureStrip::showFolder);
    noteTimer_.setSingleShot(true);
    connect(&noteTimer_, &QTimer::timeout, this, [this] {
        note_.clear();
        // Reset along with the text, so that add() no longer moves it on.
        noteIndex_ = -1;
        updatePictures();
    });
    open_ = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

void PictureStrip::add(const uint8_t* bottomUpRows) {
    Received picture;
    // The rows are kept as they came because save_ is given them in that form; the image is a
    // second copy, turned over for painting.
    picture.rows.assign(bottomUpRows, bottomUpRows + kRowBytes * kHeight);
    picture.image = QImage(kWidth, kHeight, QImage::Format_BGR888);
    for (int row = 0; row < kHeight; ++row) {
        std::memcpy(picture.image.scanLine(kHeight - 1 - row), bottomUpRows + row * kRowBytes,
                    kRowBytes);
    }
    recent_.push_front(std::move(picture));
    // The new picture moves the others up by one index, so the note moves on with the picture it
    // belongs to.
    if (noteIndex_ >= 0) ++noteIndex_;
    // The oldest received picture goes, whether it was saved or not.
    if (recentCount() > kRecent) recent_.pop_back();
    updateHistory();
    updatePictures();
}

void PictureStrip::setFolder(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    listFolder();
}

void PictureStrip::listFolder() {
    // Built anew each time, so files no longer there drop out. QDir::Time sorts the newest first,
    // an order pictureSaved() keeps by inserting at the front. Without a folder the list stays
    // empty.
    saved_.clear();
    if (!folder_.isEmpty()) {
        // Names and times only: the pictures themselves are read as they come into sight.
        const QFileInfoList found =
            QDir(folder_).entryInfoList(kPictureNames, QDir::Files, QDir::Time);
        saved_.reserve(static_cast<size_t>(found.size()));
        for (const QFileInfo& file : found) {
            saved_.push_back({file.absoluteFilePath(), file.lastModified()});
        }
    }
    updateHistory();
    updatePictures();
}

void PictureStrip::pictureSaved(const QString& path) {
    const QFileInfo file(path);
    if (QDir(file.absolutePath()) != QDir(folder_)) return;
    const QString absolute = file.absoluteFilePath();
    const auto listed = std::find_if(saved_.begin(), saved_.end(), [&](const SavedPicture& saved) {
        return saved.path == absolute;
    });
    // A file written again under a listed path must not appear twice. Its cached thumbnail goes as
    // well, so the new content is read.
    if (listed != saved_.end()) saved_.erase(listed);
    saved_.insert(saved_.begin(), {absolute, file.lastModified()});
    thumbnails_.remove(absolute);
    updateHistory();
    updatePictures();
}

void PictureStrip::showFolder() {
    if (!folder_.isEmpty()) open(folder_);
}

void PictureStrip::open(const QString& path) const {
    if (open_) open_(path);
}

QString PictureStrip::pathAt(int index) const {
    // A received picture has no path here, and -1 or an index past the end gives an empty one too.
    // With 3 received pictures, index 3 is saved_[0].
    if (index < recentCount() || index >= count()) return {};
    return saved_[static_cast<size_t>(index - recentCount())].path;
}

QDateTime PictureStrip::timeAt(int index) const {
    if (index < recentCount() || index >= count()) return {};
    return saved_[static_cast<size_t>(index - recentCount())].time;
}

QImage PictureStrip::picture(int index) {
    // The index must be 0 or more. One past the end has no path and gives a null image, as does a
    // file that cannot be read.
    if (index < recentCount()) return recent_[static_cast<size_t>(index)].image;
    const QImage* loaded = thumbnail(pathAt(index));
    return loaded ? *loaded : QImage();
}

// The image belongs to the cache, and a later insert or remove may delete it, so callers copy it
// rather than keep the pointer.
const QImage* PictureStrip::thumbnail(const QString& path) {
    if (path.isEmpty()) return nullptr;
    if (const QImage* kept = thumbnails_.object(path)) return kept;
    QImageReader reader(path);
    // A picture of another size is shown at the received picture's, read no larger.
    if (reader.size().isValid() && reader.size() != QSize(kWidth, kHeight)) {
        // A file of 320 by 240 is read at 96 by 72, the largest size of its shape that fits.
        reader.setScaledSize(reader.size().scaled(kWidth, kHeight, Qt::KeepAspectRatio));
    }
    auto* image = new QImage(reader.read());
    // A failed read is not cached, so the file is tried again the next time it is asked for.
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    thumbnails_.insert(path, image);
    // The cache owns the image once it is inserted and may delete it at once if it does not fit,
    // so the pointer is looked up again instead of returned as it was.
    return thumbnails_.object(path);
}

QFont PictureStrip::captionFont() const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    return small;
}

int PictureStrip::captionHeight() const {
    return QFontMetrics(captionFont()).height();
}

QSize PictureStrip::slotSize() const {
    // As high as the strip allows under the time and above the scroll bar, of the picture's
    // shape.
    const int free = height() - 3 * kSpacing - captionHeight() - history_->height();
    // A free height of 150 gives a slot 150 * 96 / 120 = 120 wide and 150 high. A strip too low
    // for its contents still gets slots of 24 by 30.
    const int slotWidth = std::max(kSmallestSlot, free * kWidth / kHeight);
    return QSize(slotWidth, slotWidth * kHeight / kWidth);
}

int PictureStrip::slotsShown() const {
    // There is one gap before the first slot and one after each: a width of 504 with slots of 46
    // holds (504 - 4) / (46 + 4) = 10. At least one slot is counted, however narrow the strip.
    return std::max(1, (width() - kSpacing) / (slotSize().width() + kSpacing));
}

int PictureStrip::firstShown() const {
    return history_->value();
}

void PictureStrip::scrollTo(int first) {
    history_->setValue(first);
}

QRect PictureStrip::slotRect(int index) const {
    const int place = index - firstShown();
    // An index out of sight or past the end gives an empty rectangle, which indexAt() takes as the
    // end of its search.
    if (place < 0 || place >= slotsShown() || index >= count()) return {};
    const QSize size = slotSize();
    return QRect(kSpacing + place * (size.width() + kSpacing), kSpacing, size.width(),
                 size.height());
}

int PictureStrip::indexAt(const QPoint& point) const {
    for (int index = firstShown(); index < count(); ++index) {
        const QRect slot = slotRect(index);
        if (slot.isEmpty()) break;
        if (slot.contains(point)) return index;
    }
    // Gaps, captions and empty slots belong to no picture.
    return -1;
}

// The scroll bar and the button below the pictures repaint themselves when they change: a new
// picture or note repaints only the pictures' band, not those two with it.
void PictureStrip::updatePictures() {
    update(QRect(0, 0, width(), std::min(history_->y(), folderButton_->y())));
}

void PictureStrip::updateHistory() {
    // The furthest position still fills the strip: 20 pictures in 12 slots scroll from 0 to 8, and
    // with no more pictures than slots there is nothing to scroll. Qt brings a value outside the
    // new range back into it.
    history_->setRange(0, std::max(0, count() - slotsShown()));
    history_->setPageStep(slotsShown());
}

QSize PictureStrip::sizeHint() const {
    // Worked out for slots of half the picture's size: 12 * (48 + 4) + 4 = 628 wide.
    return QSize(kPreferredSlots * (kWidth / 2 + kSpacing) + kSpacing,
                 kHeight / 2 + 3 * kSpacing + captionHeight() + history_->sizeHint().height());
}

QSize PictureStrip::minimumSizeHint() const {
    return QSize(4 * (kSmallestSlot + kSpacing) + kSpacing, kSmallestSlot * kHeight / kWidth +
                                                                3 * kSpacing + captionHeight() +
                                                                history_->sizeHint().height());
}

void PictureStrip::resizeEvent(QResizeEvent* event) {
    const int barHeight = history_->sizeHint().height();
    const int buttonWidth = folderButton_->sizeHint().width();
    const int buttonHeight = std::max(barHeight, folderButton_->sizeHint().height());
    folderButton_->setGeometry(width() - buttonWidth, height() - buttonHeight, buttonWidth,
                               buttonHeight);
    history_->setGeometry(0, height() - barHeight, width() - buttonWidth - kSpacing, barHeight);
    // Comes after the bar has its new geometry, because slotSize() takes the bar's height off and
    // the number of slots follows from that.
    updateHistory();
    QWidget::resizeEvent(event);
}

void PictureStrip::showEvent(QShowEvent* event) {
    // Pictures removed or added in the folder while the strip was hidden.
    listFolder();
    QWidget::showEvent(event);
}

void PictureStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(captionFont());
    const int textHeight = painter.fontMetrics().height();
    // Goes by place, not by picture, so that places past the last picture are filled as empty
    // slots.
    for (int place = 0; place < slotsShown(); ++place) {
        const int index = firstShown() + place;
        const QSize size = slotSize();
        // The same geometry as slotRect(), which gives nothing for places without a picture. The
        // two must change together, or clicks would miss what is drawn.
        const QRect slot(kSpacing + place * (size.width() + kSpacing), kSpacing, size.width(),
                         size.height());
        const QRect caption(slot.left() - kSpacing / 2, slot.bottom() + 2, slot.width() + kSpacing,
                            textHeight);
        if (index >= count()) {
            painter.fillRect(slot, QColor(40, 40, 40));
            continue;
        }
        const bool received = index < recentCount();
        const QImage shown =
            received ? recent_[static_cast<size_t>(index)].image
                     : (thumbnail(pathAt(index)) ? *thumbnail(pathAt(index)) : QImage());
        // Typically a saved file that has been removed or cannot be read; its slot stays and keeps
        // its caption.
        if (shown.isNull()) {
            painter.fillRect(slot, QColor(90, 40, 40));
        } else {
            painter.drawImage(slot, shown);
        }
        QString text;
        if (received) {
            text = QStringLiteral("new");
            if (recent_[static_cast<size_t>(index)].saved) {
                painter.setPen(QPen(QColor(0, 200, 0), 2));
                painter.drawRect(slot.adjusted(1, 1, -1, -1));
            }
        } else {
            // The seconds where they fit, else the minute.
            const QDateTime time = timeAt(index);
            text = time.toString(QStringLiteral("HH:mm:ss"));
            if (painter.fontMetrics().horizontalAdvance(text) > caption.width()) {
                text = time.toString(QStringLiteral("HH:mm"));
            }
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, caption.width()));
        if (index == noteIndex_ && !note_.isEmpty()) {
            const QRect band(slot.left(), slot.center().y() - textHeight / 2 - 2, slot.width(),
                             textHeight + 4);
            painter.fillRect(band, QColor(0, 0, 0, 190));
            // The colour depends on the exact text mousePressEvent() sets, so the two must stay
            // the same.
            painter.setPen(note_ == QStringLiteral("Saved") ? QColor(120, 255, 120)
                                                            : QColor(255, 140, 120));
            painter.drawText(band, Qt::AlignCenter, note_);
        }
    }
}

void PictureStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = indexAt(event->position().toPoint());
    if (index < 0) return;
    if (index >= recentCount()) {
        open(pathAt(index));
        return;
    }
    Received& picture = recent_[static_cast<size_t>(index)];
    // Each click saves again, even a picture already marked. A later failure leaves the mark from
    // an earlier success, and without a save function the note says "Not saved".
    const bool written = save_ && save_(picture.rows.data());
    if (written) picture.saved = true;
    note_ = written ? QStringLiteral("Saved") : QStringLiteral("Not saved");
    noteIndex_ = index;
    // A click while a note is up restarts the time, so the newest note gets its full 2.5 seconds.
    noteTimer_.start(kNoteMilliseconds);
    updatePictures();
}

void PictureStrip::contextMenuEvent(QContextMenuEvent* event) {
    const int index = indexAt(event->pos());
    QMenu menu(this);
    // Off the pictures the index is -1, which fails this test too, and the menu offers the folder
    // alone.
    if (index >= recentCount()) {
        // The path is fetched now and copied into the action: exec() runs an event loop in which
        // pictures can arrive, and the index could then mean another one.
        const QString path = pathAt(index);
        menu.addAction(QStringLiteral("&Open"), this, [this, path] { open(path); });
    }
    menu.addAction(QStringLiteral("Show &folder"), this, &PictureStrip::showFolder)
        ->setEnabled(!folder_.isEmpty());
    menu.exec(event->globalPos());
}

void PictureStrip::wheelEvent(QWheelEvent* event) {
    const int steps =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // One picture for each event, however far the wheel turned; turning it down goes towards the
    // older ones. The scroll bar holds the value at the ends of its range.
    history_->setValue(history_->value() + (steps < 0 ? 1 : -1));
    event->accept();
}
