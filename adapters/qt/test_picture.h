// SPDX-License-Identifier: GPL-3.0-or-later
// The picture on the TX screen while no camera preview is there: grey steps, a ring with a
// cross and the station's name, in shapes coarse enough to read after 60 lines, drawn at the
// size it is sent.
#pragma once

#include <QImage>
#include <QWidget>

// The test picture, 93 x 120.
QImage testPictureImage();

class TestPicture : public QWidget {
    Q_OBJECT
  public:
    explicit TestPicture(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
