#include "headless/headless_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tx/tx_picture.h"

namespace {

// The picture's top row is the square's row 8: the preview starts 10 rows down, and the
// picture is laid over the two window rows above it as well.
constexpr int kPictureTop = 8;
// The dialog's grey where nothing is painted.
constexpr uint8_t kBackground = 0xC0;

}  // namespace

HeadlessWindow::HeadlessWindow(std::function<void()> closed) : closed_(std::move(closed)) {
    square_.width = kTxSquareSize;
    square_.height = kTxSquareSize;
    square_.rowBytes = kTxSquareSize * 3;
    square_.bytes.assign(static_cast<size_t>(square_.rowBytes) * kTxSquareSize, kBackground);
}

void HeadlessWindow::showTransmitPicture(const BottomUpImage& picture) {
    const int width = std::min(picture.width, kTxColumns);
    const int height = std::min(picture.height, kTxRows);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row =
            picture.bytes.data() + static_cast<size_t>(picture.height - 1 - y) * picture.rowBytes;
        const int stored = kTxSquareSize - 1 - (kPictureTop + y);
        std::memcpy(square_.bytes.data() + static_cast<size_t>(stored) * square_.rowBytes, row,
                    static_cast<size_t>(width) * 3);
    }
}

bool HeadlessWindow::composeTxSquare(BottomUpImage& square) {
    square = square_;
    return true;
}

void HeadlessWindow::paintRxPicture(const uint8_t* bottomUpRows) {
    if (pictureHook_) pictureHook_(bottomUpRows);
}

void HeadlessWindow::receivedFrame(const uint8_t* bottomUpRows) {
    if (frameHook_) frameHook_(bottomUpRows);
}

void HeadlessWindow::showStatus(const std::string& text) {
    lastStatus_ = text;
    if (statusMuted_) return;
    if (beforeStatus_) beforeStatus_();
    std::fprintf(stderr, "kora: %s\n", text.c_str());
}

void HeadlessWindow::close() {
    if (closed_) closed_();
}
