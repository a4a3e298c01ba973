// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures to transmit from image files: any format Qt's image reader opens; 93 x 120 is
// used pixel for pixel, any other size is first brought to 93 x 120 as the fit says.
#pragma once

#include <QImage>
#include <string>

#include "files/picture_fit.h"
#include "ports/window.h"
#include "tx/tx_picture.h"

// The picture as 120 bottom-up rows of 93 pixels (blue, green, red), padded to 4 bytes.
// What the image plugins say of a damaged file is named in error, or, when a picture could
// still be read (a JPEG cut short shows grey below the cut), in warning; never printed.
bool loadTransmitImage(const std::string& path, PictureFit fit, BottomUpImage& image,
                       std::string& error, std::string* warning = nullptr);
// The picture of the file as it is read, before any fit; errors and warnings as above.
bool readTransmitImage(const std::string& path, QImage& read, std::string& error,
                       std::string* warning = nullptr);

// The picture to transmit for a frame of any size: 120 bottom-up rows of 93 pixels (blue,
// green, red), padded to 4 bytes.
void transmitImageOfFrame(const QImage& frame, PictureFit fit, BottomUpImage& image);

// The grey picture that is sent for the image: pixel x, y becomes cell [y][x].
void transmitPictureOf(const BottomUpImage& image, TxPicture& picture);
