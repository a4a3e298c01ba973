// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/headless_window.h"

#include <cstdio>

#include "files/transmit_picture.h"

HeadlessWindow::HeadlessWindow(std::function<void()> closed) : closed_(std::move(closed)) {}

void HeadlessWindow::showTransmitPicture(const BottomUpImage& picture) {
    shown_ = picture;
}

void HeadlessWindow::showTransmitQueue(std::vector<BottomUpImage> pictures, PictureQueue queue) {
    queued_ = std::move(pictures);
    queue_ = queue;
}

bool HeadlessWindow::composeTxPicture(BottomUpImage& picture) {
    // A negative index leaves shown_ as it was, so the last picture is sent again.
    if (const int next = queue_.next(); next >= 0) shown_ = queued_[static_cast<size_t>(next)];
    // The caption is drawn into the caller's picture and not into shown_, so a changed caption
    // never lies over an older one.
    composeHandedPicture(shown_, caption_, picture);
    return true;
}

void HeadlessWindow::identify(const Identification& identification) {
    caption_ = captionOf(identification);
}

void HeadlessWindow::paintRxPicture(RxScreenRows rows) {
    if (pictureHook_) pictureHook_(rows.data());
}

void HeadlessWindow::receivedFrame(RxScreenRows rows) {
    if (frameHook_) frameHook_(rows.data());
}

void HeadlessWindow::showView(const StationView& view) {
    for (const StatusMessage& message : view.messages) {
        // A view can repeat messages already handled, so only higher numbers pass.
        if (message.number <= messagesSeen_) continue;
        // Counted before the muted check, so a message passed over is not printed later: if 5
        // arrives while muted, the next one printed is 6 or above.
        messagesSeen_ = message.number;
        if (statusMuted_) continue;
        if (beforeStatus_) beforeStatus_();
        std::fprintf(stderr, "kora: %s\n", message.text.c_str());
    }
    view_ = view;
}

void HeadlessWindow::close() {
    if (closed_) closed_();
}
