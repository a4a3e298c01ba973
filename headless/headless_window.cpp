// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/headless_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tx/tx_picture.h"

namespace {

// The dialog's grey where nothing is painted.
constexpr uint8_t kBackground = 0xC0;

}  // namespace

HeadlessWindow::HeadlessWindow(std::function<void()> closed) : closed_(std::move(closed)) {
    picture_.width = kTxColumns;
    picture_.height = kTxRows;
    picture_.rowBytes = (kTxColumns * 3 + 3) & ~3;
    picture_.bytes.assign(static_cast<size_t>(picture_.rowBytes) * kTxRows, kBackground);
}

void HeadlessWindow::showTransmitPicture(const BottomUpImage& picture) {
    const int width = std::min(picture.width, kTxColumns);
    const int height = std::min(picture.height, kTxRows);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row =
            picture.bytes.data() + static_cast<size_t>(picture.height - 1 - y) * picture.rowBytes;
        const int stored = kTxRows - 1 - y;
        std::memcpy(picture_.bytes.data() + static_cast<size_t>(stored) * picture_.rowBytes, row,
                    static_cast<size_t>(width) * 3);
    }
}

bool HeadlessWindow::composeTxPicture(BottomUpImage& picture) {
    picture = picture_;
    return true;
}

void HeadlessWindow::paintRxPicture(RxScreenRows rows) {
    if (pictureHook_) pictureHook_(rows.data());
}

void HeadlessWindow::receivedFrame(RxScreenRows rows) {
    if (frameHook_) frameHook_(rows.data());
}

void HeadlessWindow::showView(const StationView& view) {
    for (const StatusMessage& message : view.messages) {
        if (message.number <= messagesSeen_) continue;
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
