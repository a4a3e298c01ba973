// SPDX-License-Identifier: GPL-3.0-or-later
// How a picture of another shape is brought to the size it is sent or shown at: stretched to
// it (its shape lost), scaled to cover it with what overhangs cut off evenly on both sides
// (crop), or scaled to fit inside it with black bars on the two open sides (pad, the default:
// nothing lost and the shape kept). A picture of the size itself is used pixel for pixel.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "ports/transmit_plan.h"

// "stretch", "crop" or "pad"; false for any other name.
bool pictureFitNamed(const std::string& name, PictureFit& fit);

QImage fitPicture(const QImage& picture, QSize size, PictureFit fit);
