// SPDX-License-Identifier: GPL-3.0-or-later
// Where the transmitter takes each frame's picture from: the 93 x 120 picture to send, in the
// bottom-up layout, as the source composes it (the window from what its TX screen shows, the
// headless station from the picture or the live source it was given), with the station's
// callsign and caption drawn in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/identification.h"
#include "ports/transmit_plan.h"
#include "ports/window.h"

class TransmitPictureSource {
  public:
    virtual ~TransmitPictureSource() = default;
    // Fills picture with the picture to send; false when there is none.
    virtual bool composeTxPicture(BottomUpImage& picture) = 0;
    // The callsign and caption drawn into every picture from now on.
    virtual void identify(const Identification& identification) { (void)identification; }
    // From the next frame on: pictures of another shape fitted as fit says, and the picture
    // files sent in turn, each for framesEach frames, looping if asked; none for the source's
    // own pictures. Empty, or why the files cannot be sent (the source's pictures go on).
    virtual std::string plan(PictureFit fit, const std::vector<std::string>& pictures,
                             int64_t framesEach, bool loop) {
        (void)fit;
        (void)pictures;
        (void)framesEach;
        (void)loop;
        return {};
    }
};
