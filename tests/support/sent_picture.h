// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures a test compares that come through the station's own loading: a picture file as
// transmitting it sends it, and a window copy in grey. Apart from picture_match.h, which needs
// the signal alone, because these need the file loading and its Qt image reader.
#pragma once

#include <string>

#include "files/picture_loading.h"
#include "ports/window.h"
#include "tests/support/picture_match.h"
#include "tx/tx_picture.h"

namespace picture_match {

// A window copy or a loaded picture in grey.
inline GreyPicture greyOf(const BottomUpImage& image) {
    return greyOfBottomUp(image.width, image.height, image.rowBytes, image.bytes.data());
}

// The picture that transmitting the image file sends; false with error set when the file
// cannot be loaded.
inline bool loadSentPicture(const std::string& path, TxPicture& sent, std::string& error) {
    BottomUpImage image;
    if (!loadTransmitImage(path, PictureFit::pad, image, error)) return false;
    transmitPictureOf(image, sent);
    return true;
}

}  // namespace picture_match
