// SPDX-License-Identifier: GPL-3.0-or-later
// A static control of the station window: a text label or read-out, the emblem picture, a
// screen frame or the group box, painted in the classic look with its palette colours (window
// text on the face colour until it is given them). Screen frames and the group box leave their
// inside unpainted, so what the window draws beneath them (the RX picture) shows through.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "adapters/qt/control_colours_qt.h"
#include "adapters/qt/window_description.h"

class StaticControl : public QWidget {
    Q_OBJECT
  public:
    StaticControl(const ControlSpec& spec, QWidget* parent);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColours(const PaintColours& colours);
    const PaintColours& colours() const { return colours_; }
    // The picture of a picture control, stretched to the inside of its edge.
    void setImage(const QImage& image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintGroupBox(QPainter& painter);
    void paintText(QPainter& painter, const QRect& inside);

    ControlKind kind_;
    uint32_t style_;
    QString text_;
    QImage image_;
    PaintColours colours_;
};

// "\r\n" in a caption becomes a line break.
QString captionText(const char* caption);
QString captionText(const std::string& caption);
