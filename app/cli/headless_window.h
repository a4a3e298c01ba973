// The window of the headless station: a client area kept in memory instead of on a screen.
// The received picture is painted into it at (391, 30) and handed to a picture hook, and each
// frame the lock completes to a frame hook (either writes it to a file); the picture to transmit
// sits on the TX screen so that the grab square at (40, 20) carries picture pixel (x, y) at client
// pixel (40 + x, 28 + y). Message boxes show nothing; status lines go to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/events.h"
#include "platform/window.h"

class HeadlessWindow : public WindowPort {
  public:
    using PictureHook = std::function<void(const uint8_t* bottomUpRows)>;

    // closed runs when the window is closed (the station's Exit).
    explicit HeadlessWindow(std::function<void()> closed);

    // A 93 x 120 bottom-up picture (as loadTransmitImage makes) shown on the TX screen.
    void showTransmitPicture(const BottomUpImage& picture);
    void setPictureHook(PictureHook hook) { pictureHook_ = std::move(hook); }
    void setFrameHook(PictureHook hook) { frameHook_ = std::move(hook); }
    bool quitRequested() const { return quit_; }
    const std::string& lastStatus() const { return lastStatus_; }

    void setControlText(int, const std::string&) override {}
    void setScrollRange(int, int, int) override {}
    void setScrollPos(int, int) override {}
    void setCheck(int, bool) override {}
    void paintRxPicture(const uint8_t* bottomUpRows) override;
    void receivedFrame(const uint8_t* bottomUpRows) override;
    bool copyClientArea(int x, int y, int width, int height, BottomUpImage& out) override;
    void messageBox(const std::string&, const std::string&) override {}
    void showStatus(const std::string& text) override;
    void close() override;
    void quit() override { quit_ = true; }

    static const int kWidth;
    static const int kHeight;

  private:
    uint8_t* pixel(int x, int y) { return &client_[(static_cast<size_t>(y) * kWidth + x) * 3]; }

    std::function<void()> closed_;
    // Top row first, 3 bytes a pixel (blue, green, red), no padding.
    std::vector<uint8_t> client_;
    PictureHook pictureHook_;
    PictureHook frameHook_;
    bool quit_ = false;
    std::string lastStatus_;
};

// The headless station has no camera; its TX screen shows the picture to send.
class NoCapturePreview : public CapturePreview {
  public:
    void open() override {}
    void disconnect() override {}
    void showSourceDialog() override {}
    void showFormatDialog() override {}
};
