// The spectrum of the input over its waterfall, 0 to 3 kHz left to right: the latest slice as
// a curve, older slices scrolling down in colour (dark for quiet, through blue and yellow to
// white for loud). Marked on both: the sync tone (1200 Hz), black (1500 Hz), white (2010 Hz)
// and the oscillator the input is mixed with.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

class SpectrumView : public QWidget {
    Q_OBJECT
  public:
    enum class Marker { sync, black, white, oscillator };

    explicit SpectrumView(QWidget* parent = nullptr);

    // One slice: band levels in dB from 0 Hz up, each bandHertz wide; floorDb reads as nothing.
    void showSlice(const std::vector<float>& bandLevelsDb, double bandHertz, double floorDb,
                   double oscillatorHertz);

    // Where a frequency is drawn, in widget pixels from the left.
    int xOfHertz(double hertz) const;
    double markerHertz(Marker marker) const;
    static QColor markerColour(Marker marker);
    static QColor curveColour();
    // The curve's area, the waterfall's, in widget pixels.
    QRect spectrumRect() const;
    QRect waterfallRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawMarkers(QPainter& painter) const;

    std::vector<float> latest_;
    double bandHertz_ = 12;
    double floorDb_ = -100;
    double oscillatorHertz_ = 1700;
    // One band a column, the newest slice in row 0.
    QImage waterfall_;
};
