// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files dropped onto the station window's RX screen: a drag of one sound file is taken
// within an area around the screen, and the file is handed to the dropped function to be
// received. Anything else passes on to the window.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

class RecordingDrop : public QObject {
    Q_OBJECT
  public:
    using Dropped = std::function<void(const QString& path)>;
    // Watches target, taking drops inside area (target's pixels).
    RecordingDrop(QWidget* target, QRect area, Dropped dropped);

    // Whether path names a sound file by its ending (.flac, .wav, .ogg, ...).
    static bool isSoundFile(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QRect area_;
    Dropped dropped_;
};
