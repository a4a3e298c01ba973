// SPDX-License-Identifier: GPL-3.0-or-later
// The input level meter: a bar for the peak level of the latest slice, in dB from the meter's
// floor to full scale, a tick at the peak held, under the bar a scale in dB, and at its right
// end the clipping mark, lit red while the input clips and for a while after. The scale and
// the mark are drawn once and kept; a new level repaints the bar alone.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <vector>

class LevelMeter : public QWidget {
    Q_OBJECT
  public:
    explicit LevelMeter(QWidget* parent = nullptr);

    void showLevel(double levelDb, double heldDb, double floorDb, bool clipMark);
    bool clipShown() const { return clip_; }
    // The clipping mark's place in widget pixels, and its colours lit and unlit.
    QRect clipMarkRect() const;
    static QColor clipLitColour();
    static QColor clipUnlitColour();
    // Where a level is drawn on the bar, in widget pixels from the left.
    int xOfDb(double db) const;
    // The levels the scale numbers, from the floor up to 0 dB, and where the scale is drawn.
    std::vector<int> scaleDb() const;
    QRect scaleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect barRect() const;
    void updateScale();

    double level_ = -48;
    double held_ = -48;
    double floor_ = -48;
    bool clip_ = false;
    // The scale as drawn, and the floor and size it was drawn for.
    QPixmap scale_;
    double scaleFloor_ = 0;
};
