// SPDX-License-Identifier: GPL-3.0-or-later
// A scroll bar of the station window. Every action of the operator is reported with the bar's
// id (line and page steps, thumb tracking with the position, thumb position on release, end of
// scrolling), and the bar never moves its own thumb: only setThumb, which the window calls
// when the station sets the position, does. Drawn in the classic look with square arrow
// buttons and thumb, the trough in its palette colour (light grey until it is given one); a
// greyed bar has grey arrows and no thumb.
#pragma once

#include <QColor>
#include <QScrollBar>
#include <functional>

#include "ports/window_actions.h"

class StationScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    using Sender = std::function<void(int id, ScrollAction action, uint16_t position)>;
    StationScrollBar(int id, Qt::Orientation orientation, Sender sender, QWidget* parent);

    void setThumb(int position);
    void setTroughColour(const QColor& colour);
    QColor troughColour() const { return trough_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void onAction(int action);
    void send(ScrollAction action, int position);

    int id_;
    Sender send_;
    QColor trough_;
    int trackedPosition_ = 0;
    bool scrolling_ = false;
};
