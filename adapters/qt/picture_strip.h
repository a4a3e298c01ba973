// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor's picture strip: the last few pictures received, then a gallery of the capture
// folder's pictures, the newest first, each with the time it was saved. A click on a received
// picture hands its rows to the save function and a note on the picture says whether it was
// saved; a click on a saved one opens it on the desktop, and the context menu and the Folder
// button show the folder. The gallery holds the names and times of every picture in the folder
// and loads only those shown, keeping a few dozen in memory: a long history costs no memory
// for the pictures not shown. The scroll bar under it (or the wheel) goes back in time.
#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QPushButton;
class QScrollBar;

class PictureStrip : public QWidget {
    Q_OBJECT
  public:
    // Received pictures kept ahead of the gallery.
    static constexpr int kRecent = 4;
    // Saved pictures kept loaded at most.
    static constexpr int kThumbnailsKept = 48;
    // save gets the 120 rows of 288 bytes, bottom row first; true when the picture was saved.
    using Save = std::function<bool(const uint8_t* bottomUpRows)>;
    // Opens a file or a folder on the desktop.
    using Open = std::function<void(const QString& path)>;

    explicit PictureStrip(Save save, QWidget* parent = nullptr);

    // Keeps a copy of 120 rows of 96 pixels (blue, green, red), bottom row first.
    void add(const uint8_t* bottomUpRows);
    // The capture folder: its pictures are listed again.
    void setFolder(const QString& folder);
    // A picture was saved at path; it heads the gallery when it is in the folder.
    void pictureSaved(const QString& path);
    void setOpener(Open open) { open_ = std::move(open); }
    void showFolder();

    // The received pictures first, then the saved ones; 0 is the newest received.
    int count() const { return recentCount() + savedCount(); }
    int recentCount() const { return static_cast<int>(recent_.size()); }
    int savedCount() const { return static_cast<int>(saved_.size()); }
    // The file of picture index; empty for a received one.
    QString pathAt(int index) const;
    QDateTime timeAt(int index) const;
    // Picture index as shown (loading it when it is a saved one).
    QImage picture(int index);
    // Whether received picture index was saved by a click.
    bool saved(int index) const { return recent_[index].saved; }
    // Where picture index is shown, in widget pixels; empty when it is scrolled out of sight.
    QRect slotRect(int index) const;
    // The first picture shown; the scroll bar's value.
    int firstShown() const;
    void scrollTo(int first);
    int slotsShown() const;
    // The saved pictures held in memory.
    int thumbnailsLoaded() const { return thumbnails_.count(); }
    // The note on the picture last clicked to save ("Saved", "Not saved"); empty once it fades.
    QString note() const { return note_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Received {
        std::vector<uint8_t> rows;
        QImage image;
        bool saved = false;
    };
    struct SavedPicture {
        QString path;
        QDateTime time;
    };

    QFont captionFont() const;
    int captionHeight() const;
    QSize slotSize() const;
    int indexAt(const QPoint& point) const;
    void listFolder();
    void updateHistory();
    void updatePictures();
    const QImage* thumbnail(const QString& path);
    void open(const QString& path) const;

    Save save_;
    Open open_;
    std::deque<Received> recent_;
    QString folder_;
    std::vector<SavedPicture> saved_;
    QCache<QString, QImage> thumbnails_;
    QScrollBar* history_ = nullptr;
    QPushButton* folderButton_ = nullptr;
    QString note_;
    int noteIndex_ = -1;
    QTimer noteTimer_;
};
