// Where the transmitter takes each frame's picture from: the 128 x 128 square at client
// (40, 20) as the window shows it, that is the two window rows above the preview and the
// preview itself. TxPicture is the square's bottom-left 93 x 120.
#pragma once

#include "ports/window.h"

inline constexpr int kTxSquareX = 40;
inline constexpr int kTxSquareY = 20;
inline constexpr int kTxSquareSize = 128;

class TransmitPictureSource {
  public:
    virtual ~TransmitPictureSource() = default;
    // Fills square with the square in the bottom-up layout; false when there is no picture.
    virtual bool composeTxSquare(BottomUpImage& square) = 0;
};
