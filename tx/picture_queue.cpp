// SPDX-License-Identifier: GPL-3.0-or-later

#include "tx/picture_queue.h"

int PictureQueue::next() {
    if (pictures_ <= 0) return -1;
    int64_t frame = sent_++;
    if (loop_) frame %= length();
    const int64_t picture = frame / framesEach_;
    // Without looping, 3 pictures of 10 frames give quotient 3 at frame 30, held at 2.
    return static_cast<int>(picture < pictures_ ? picture : pictures_ - 1);
}
