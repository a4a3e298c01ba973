// SPDX-License-Identifier: GPL-3.0-or-later
// Which of several pictures each frame sends: the first for framesEach frames, then the next,
// and after the last either the first again (looping) or the last for good. Pure: no I/O.
#pragma once

#include <cstdint>

class PictureQueue {
  public:
    PictureQueue() = default;
    // pictures and framesEach at least 1.
    PictureQueue(int pictures, int64_t framesEach, bool loop)
        : pictures_(pictures), framesEach_(framesEach), loop_(loop) {}

    int pictures() const { return pictures_; }
    int64_t framesEach() const { return framesEach_; }
    bool loops() const { return loop_; }
    // The frames the pictures take once through.
    int64_t length() const { return pictures_ * framesEach_; }
    // The picture of the next frame sent, counting it as sent; -1 for an empty queue.
    int next();
    // Back to the first frame of the first picture.
    void restart() { sent_ = 0; }

  private:
    int pictures_ = 0;
    int64_t framesEach_ = 1;
    bool loop_ = false;
    int64_t sent_ = 0;
};
