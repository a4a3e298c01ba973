// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/test_picture.h"

#include <QPainter>

#include "tx/tx_picture.h"

// Draws a fixed test picture at the transmit size and shows it in a widget. testPictureImage
// paints grey steps, a ringed cross and a name into a new image on each call, and TestPicture
// calls it at each repaint, so no picture is kept between them.
QImage testPictureImage() {
    QImage image(kTxColumns, kTxRows, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(48, 48, 48));
    const int w = kTxColumns;
    const int h = kTxRows;

    // Six grey steps from black to white across the top.
    const int steps = 6;
    for (int i = 0; i < steps; ++i) {
        const int grey = i * 255 / (steps - 1);
        // The width is the difference of two rounded edges, so the steps meet without gaps and end
        // exactly at the right side: for 93 columns the edges are 0, 15, 31, 46, 62, 77 and 93.
        painter.fillRect(QRect(i * w / steps, 0, (i + 1) * w / steps - i * w / steps, h / 6),
                         QColor(grey, grey, grey));
    }

    // A ring with a cross in the middle band.
    painter.setRenderHint(QPainter::Antialiasing);
    // With 120 rows the centre is at 56.4 and the radius 29.76, which keeps the ring between the
    // grey steps (down to 20) and the name (from 96).
    const QPointF centre(w / 2.0, h * 0.47);
    const double radius = w * 0.32;
    painter.setBrush(QColor(128, 128, 128));
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(centre - QPointF(radius - 4, 0), centre + QPointF(radius - 4, 0));
    painter.drawLine(centre - QPointF(0, radius - 4), centre + QPointF(0, radius - 4));

    // The name in large letters along the bottom.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(h / 6);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, h * 5 / 6 - 4, w, h / 6 + 4), Qt::AlignCenter,
                     QStringLiteral("KORA"));
    return image;
}

TestPicture::TestPicture(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background before painting, so paintEvent must cover the whole
    // widget; its black fill does that where the picture does not reach.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TestPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, testPictureImage());
}
