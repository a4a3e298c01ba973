// Pictures to transmit from image files: any format Qt's image reader opens; 93 x 120 is
// used pixel for pixel, any other size is first scaled smoothly to 93 x 120.
#pragma once

#include <QImage>
#include <string>

#include "ports/window.h"
#include "tx/tx_picture.h"

// The picture as 120 bottom-up rows of 93 pixels (blue, green, red), padded to 4 bytes.
bool loadTransmitImage(const std::string& path, BottomUpImage& image, std::string& error);

// The picture to transmit for a frame of any size: 120 bottom-up rows of 93 pixels (blue,
// green, red), padded to 4 bytes.
void transmitImageOfFrame(const QImage& frame, BottomUpImage& image);

// The grey picture that is sent for the image: pixel x, y becomes cell [y][x].
void transmitPictureOf(const BottomUpImage& image, TxPicture& picture);
