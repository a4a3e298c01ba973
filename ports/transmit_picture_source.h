// SPDX-License-Identifier: GPL-3.0-or-later
// Where the transmitter takes each frame's picture from: the 93 x 120 picture to send, in the
// bottom-up layout, as the source composes it (the window from what its TX screen shows, the
// headless station from the picture or the live source it was given), with the station's
// callsign and caption drawn in.
#pragma once

#include "ports/identification.h"
#include "ports/window.h"

class TransmitPictureSource {
  public:
    virtual ~TransmitPictureSource() = default;
    // Fills picture with the picture to send; false when there is none.
    virtual bool composeTxPicture(BottomUpImage& picture) = 0;
    // The callsign and caption drawn into every picture from now on.
    virtual void identify(const Identification& identification) { (void)identification; }
};
