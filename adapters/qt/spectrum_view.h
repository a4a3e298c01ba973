// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of the input over its waterfall, 0 to 3 kHz left to right: the latest slice as
// a curve, older slices scrolling down in colour (dark for quiet, through blue and yellow to
// white for loud), and between the two a scale in Hz. Marked on both: the sync tone (1200 Hz),
// black (1500 Hz), white (2010 Hz) and the oscillator the input is mixed with, named for what
// it is, the operator's NCO or the lock's own mixer, with its frequency. What does not change
// from one slice to the next (the frame, the grid, the scale, the markers and their labels) is
// drawn once for the size and kept;
// each slice scales only its own row, and the waterfall is put together from the scaled rows,
// pixel for pixel as a scaled drawing of all its slices would be.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

class SpectrumView : public QWidget {
    Q_OBJECT
  public:
    enum class Marker { sync, black, white, oscillator };
    // Whose oscillator the input is mixed with: the operator's NCO (manual receive), or the
    // lock's own mixer, which stays where it is whatever the NCO is set to.
    enum class Oscillator { nco, lock };
    // The waterfall shows this many slices, the newest at the top.
    static constexpr int kWaterfallSlices = 160;

    explicit SpectrumView(QWidget* parent = nullptr);

    // One slice: band levels in dB from 0 Hz up, each bandHertz wide; floorDb reads as nothing.
    void showSlice(const std::vector<float>& bandLevelsDb, double bandHertz, double floorDb,
                   double oscillatorHertz, Oscillator oscillator = Oscillator::nco);
    // The oscillator marker's label: "NCO 1700 Hz", "lock mixer 1600 Hz".
    QString oscillatorLabel() const;
    // The frequencies the scale numbers, a whole step apart, and where the scale is drawn.
    std::vector<int> scaleHertz() const;
    QRect scaleRect() const;

    // Where a frequency is drawn, in widget pixels from the left.
    int xOfHertz(double hertz) const;
    double markerHertz(Marker marker) const;
    static QColor markerColour(Marker marker);
    static QColor curveColour();
    // A slice's colour in the waterfall, for its level as a fraction from floor (0) to top (1).
    static QRgb waterfallColour(double fraction);
    // The curve's area, the waterfall's, in widget pixels.
    QRect spectrumRect() const;
    QRect waterfallRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The waterfall's slices as drawn: where they land in device pixels and, for each device
    // column and row there, the band and slice shown.
    struct WaterfallMap {
        QSize widget;
        double ratio = 0;
        int bands = 0;
        double bandHertz = 0;
        QRect device;
        std::vector<int> bandOfColumn, sliceOfRow;
    };

    QRectF waterfallSource() const;
    QRectF waterfallTarget() const;
    void drawMarkerLines(QPainter& painter, const QRect& area, Qt::PenStyle style) const;
    void drawMarkerLabels(QPainter& painter) const;
    void drawScale(QPainter& painter) const;
    void updateBackdrop();
    void updateWaterfallMap();
    // The row of the waterfall's images that holds a slice, 0 the newest.
    int rowOfSlice(int slice) const;
    void scaleRow(int row);
    void composeWaterfall();

    std::vector<float> latest_;
    // The latest slice's curve, in widget pixels.
    std::vector<QPointF> curve_;
    double bandHertz_ = 12;
    double floorDb_ = -100;
    double oscillatorHertz_ = 1700;
    Oscillator oscillator_ = Oscillator::nco;
    // One band a column, a slice a row: the newest in newestRow_, the older ones below it,
    // wrapping round to the top.
    QImage waterfall_;
    int newestRow_ = 0;
    // The frame, grid, markers and labels at the widget's size, and what they were drawn for.
    QImage backdrop_;
    double backdropFloorDb_ = 0;
    QString backdropOscillatorLabel_;
    int backdropOscillatorX_ = -1;
    WaterfallMap map_;
    // Each row of waterfall_ scaled to the waterfall's device width; and the waterfall put
    // together from them, remade once a slice has come.
    QImage scaledSlices_;
    QImage shownWaterfall_;
    bool waterfallChanged_ = true;
};
