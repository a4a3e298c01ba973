// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's keys for closing a window, for every window of the station but the station
// window itself: Ctrl+W closes the Monitor, the help and message windows and the dialogs, and
// Escape the windows that are not dialogs (a dialog takes Escape as Cancel itself). The
// station window closes with Exit (Ctrl+Q) alone.
#pragma once

#include <QObject>

class QWidget;

class ClosingKeys : public QObject {
    Q_OBJECT
  public:
    // Watches the keys of every window of the application but stationWindow.
    explicit ClosingKeys(QWidget* stationWindow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* stationWindow_;
};
