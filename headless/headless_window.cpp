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
    if (const int next = queue_.next(); next >= 0) shown_ = queued_[static_cast<size_t>(next)];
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

void HeadlessWindow::showStatus(const std::string& text) {
    if (statusMuted_) return;
    if (beforeStatus_) beforeStatus_();
    std::fprintf(stderr, "kora: %s\n", text.c_str());
}

void HeadlessWindow::close() {
    if (closed_) closed_();
}
