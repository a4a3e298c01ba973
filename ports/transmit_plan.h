// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator chose to send: how a picture of another shape becomes the picture sent,
// and a queue of picture files sent one after another, each for a number of frames or of
// seconds, looping if asked; with no files the TX screen's source (camera, test picture) goes
// out.
#pragma once

#include <string>
#include <vector>

// Stretched to the size (its shape lost), scaled to cover it with what overhangs cut off evenly
// (crop), or scaled to fit inside it with black bars on the two open sides (pad).
enum class PictureFit { stretch, crop, pad };

struct TransmitPlan {
    PictureFit fit = PictureFit::pad;
    std::vector<std::string> pictures;
    int framesEach = 1;
    // More than 0: each picture for this many seconds instead, in whole frames at the rate.
    int secondsEach = 0;
    bool loop = false;
    bool operator==(const TransmitPlan&) const = default;
};
