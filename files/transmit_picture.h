// SPDX-License-Identifier: GPL-3.0-or-later
// The picture to send, composed in one place for the window, the headless station and encode:
// a source's picture (a camera's or a video's frame, a picture file, the test picture) brought
// to 93 x 120 as the fit says, or a picture handed in as it is, placed at the top left on the
// dialog's grey; then the callsign and caption drawn in, white letters on a black band, which
// the grey conversion keeps at exactly 255 and 0. Every picture is 120 bottom-up rows of 93
// pixels (blue, green, red), padded to 4 bytes.
#pragma once

#include <QImage>

#include "files/picture_fit.h"
#include "ports/identification.h"
#include "ports/window.h"
#include "tx/caption.h"

// The caption the identification draws: nothing without a callsign or a caption text.
Caption captionOf(const Identification& identification);

void composeTransmitPicture(const QImage& source, PictureFit fit, const Caption& caption,
                            BottomUpImage& picture);
void composeHandedPicture(const BottomUpImage& handed, const Caption& caption,
                          BottomUpImage& picture);

// The composed picture as the preview paints it.
QImage imageOfTransmitPicture(const BottomUpImage& picture);
