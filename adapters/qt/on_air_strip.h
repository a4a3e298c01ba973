// SPDX-License-Identifier: GPL-3.0-or-later
// The strip under the TX screen that shows the station on air: a lamp (red "TX" on air, amber
// "ID" while the callsign is keyed in Morse, dark off air), the output level on a meter from
// -40 to 0 dB of full scale marked every 10 dB (the level in its tooltip), and the time left before
// the radio's maximum transmit time ("9:58 left"; "no radio keyed" when none limits it).
#pragma once

#include <QWidget>

#include "ports/station_view.h"

class OnAirStrip : public QWidget {
    Q_OBJECT
  public:
    explicit OnAirStrip(QWidget* parent);

    void show(const StationView& view);
    // What the strip's text says, as shown.
    QString timeText() const { return timeText_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool onAir_ = false;
    bool identifying_ = false;
    double levelDb_ = kSilentLevelDb;
    QString timeText_;
};
