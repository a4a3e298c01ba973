/*
 * Stands in for the station's window with a block of pixels in memory, so that sending and
 * receiving work without a screen. The picture to send is copied in by showTransmitPicture and
 * read back by copyClientArea, so it has to be shown before the square is grabbed; until then the
 * grab finds plain grey. Received pictures are painted into the same block and then passed to the
 * picture hook, while completed frames go to their own hook unpainted. Images are stored bottom
 * row first and the block top row first, so each copy between them reverses the rows.
 */
#include "app/cli/headless_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/main_window_layout.h"
#include "rx/rx_picture.h"
#include "tx/tx_picture.h"

namespace {

// Where the picture to transmit is shown: the grab square starts at y 20, and its rows 8 to
// 127 are the rows that are sent.
constexpr int kTxPictureX = 40;
constexpr int kTxPictureY = 28;
// The dialog's grey where nothing is painted.
constexpr uint8_t kBackground = 0xC0;

}  // namespace

const int HeadlessWindow::kWidth = kMainWindowWidthUnits * kBaseUnitX / 4;
const int HeadlessWindow::kHeight = mulDiv(kMainWindowHeightUnits, kBaseUnitY, 8);

HeadlessWindow::HeadlessWindow(std::function<void()> closed)
    : closed_(std::move(closed)), client_(static_cast<size_t>(kWidth) * kHeight * 3, kBackground) {}

void HeadlessWindow::showTransmitPicture(const BottomUpImage& picture) {
    // A smaller picture is accepted and leaves the rest of its place as it was; a larger one is
    // cut at the right and the bottom.
    const int width = std::min(picture.width, kTxColumns);
    const int height = std::min(picture.height, kTxRows);
    for (int y = 0; y < height; ++y) {
        // Screen row y is counted from the top, so in a picture of 120 rows y 0 reads stored row
        // 119.
        const uint8_t* row =
            picture.bytes.data() + static_cast<size_t>(picture.height - 1 - y) * picture.rowBytes;
        std::memcpy(pixel(kTxPictureX, kTxPictureY + y), row, static_cast<size_t>(width) * 3);
    }
}

void HeadlessWindow::paintRxPicture(const uint8_t* bottomUpRows) {
    const PixelRect& area = kRxPictureArea;
    for (int m = 0; m < kRxShownRows; ++m) {
        std::memcpy(pixel(area.x, area.y + kRxShownRows - 1 - m),
                    bottomUpRows + static_cast<size_t>(m) * kRxRowBytes,
                    static_cast<size_t>(area.w) * 3);
    }
    // The hook gets the caller's own rows, still bottom-up, and not a copy read back from the
    // client area.
    if (pictureHook_) pictureHook_(bottomUpRows);
}

void HeadlessWindow::receivedFrame(const uint8_t* bottomUpRows) {
    if (frameHook_) frameHook_(bottomUpRows);
}

// Fails only for an empty size. Pixels outside the client area stay zero, that is black, and the
// call still succeeds.
bool HeadlessWindow::copyClientArea(int x, int y, int width, int height, BottomUpImage& out) {
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.rowBytes = (width * 3 + 3) / 4 * 4;
    out.bytes.assign(static_cast<size_t>(out.rowBytes) * height, 0);
    for (int m = 0; m < height; ++m) {
        // Stored row 0 is the lowest row asked for: a grab of 128 rows from y 20 starts with
        // client row 147, which is picture row 119 at kTxPictureY 28.
        const int clientY = y + height - 1 - m;
        if (clientY < 0 || clientY >= kHeight) continue;
        uint8_t* row = out.bytes.data() + static_cast<size_t>(m) * out.rowBytes;
        for (int i = 0; i < width; ++i) {
            const int clientX = x + i;
            if (clientX < 0 || clientX >= kWidth) continue;
            std::memcpy(row + 3 * i, pixel(clientX, clientY), 3);
        }
    }
    return true;
}

void HeadlessWindow::showStatus(const std::string& text) {
    lastStatus_ = text;
    std::fprintf(stderr, "kora: %s\n", text.c_str());
}

void HeadlessWindow::close() {
    // Only the callback runs here; quitRequested stays false until quit is called.
    if (closed_) closed_();
}
