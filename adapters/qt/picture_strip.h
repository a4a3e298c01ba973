// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor's picture strip: the last twelve received pictures, the newest on the left. A
// click on one hands its rows to the save function; a picture saved gets a green edge.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class PictureStrip : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPictures = 12;
    // save gets the 120 rows of 288 bytes, bottom row first; true when the picture was saved.
    using Save = std::function<bool(const uint8_t* bottomUpRows)>;

    explicit PictureStrip(Save save, QWidget* parent = nullptr);

    // Keeps a copy of 120 rows of 96 pixels (blue, green, red), bottom row first.
    void add(const uint8_t* bottomUpRows);
    int count() const { return static_cast<int>(pictures_.size()); }
    // Where picture `index` (0 the newest) is shown, in widget pixels.
    QRect slotRect(int index) const;
    const QImage& picture(int index) const { return pictures_[index].image; }
    bool saved(int index) const { return pictures_[index].saved; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct Picture {
        std::vector<uint8_t> rows;
        QImage image;
        bool saved = false;
    };

    QSize slotSize() const;

    Save save_;
    std::deque<Picture> pictures_;
};
