// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor's picture: the received picture, and beside it the sent one when asked, both
// enlarged alike and centred on black. By default each picture pixel becomes a square of
// device pixels, the largest whole number that fits; the smooth option fills the space
// instead, interpolated. Either way the pictures keep their shape. A new picture repaints only
// its own place.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>

class PictureView : public QWidget {
    Q_OBJECT
  public:
    explicit PictureView(QWidget* parent = nullptr);

    // 120 rows of 96 pixels (blue, green, red), bottom row first.
    void setRxRows(const uint8_t* bottomUpRows);
    // Grey levels, the top row first.
    void setTxGrey(const int16_t* grey, int columns, int rows);
    void setSmooth(bool smooth);
    void setShowTx(bool show);
    bool smooth() const { return smooth_; }
    bool showsTx() const { return showTx_; }

    const QImage& rxImage() const { return rx_; }
    const QImage& txImage() const { return tx_; }
    // In device pixels of the widget: the whole-number factor (0 when smooth), and where each
    // picture is drawn.
    int wholeScale() const;
    QRect rxRect() const;
    QRect txRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The pictures' common size in picture pixels, the sent one included when shown.
    QSize contentSize() const;
    // The factor from picture pixels to device pixels.
    double scale() const;
    QRect deviceRect(int pictureX, int pictureWidth) const;

    QImage rx_;
    QImage tx_;
    // The pictures as last drawn, in device pixels; empty once a picture or the option changed.
    QImage rxScaled_;
    QImage txScaled_;
    bool smooth_ = false;
    bool showTx_ = true;
};
