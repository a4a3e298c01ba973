// The window of the headless station, which has no screen. The received picture is handed to a
// picture hook as it is painted, and each frame the lock completes to a frame hook (either
// writes it to a file). As the picture source it gives the picture to send as the station
// window would show it on the TX screen: picture pixel (x, y) at square pixel (x, 8 + y), the
// dialog's grey around it. Message boxes show nothing; status lines go to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ports/capture.h"
#include "ports/events.h"
#include "ports/transmit_picture_source.h"
#include "ports/window.h"

class HeadlessWindow : public WindowPort, public TransmitPictureSource {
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
    // While muted, status lines are kept as the last one but not printed.
    void setStatusMuted(bool muted) { statusMuted_ = muted; }
    // Runs before a status line is printed, to take a progress line off the terminal.
    void setBeforeStatus(std::function<void()> before) { beforeStatus_ = std::move(before); }

    void setControlText(int, const std::string&) override {}
    void setScrollRange(int, int, int) override {}
    void setScrollPos(int, int) override {}
    void setCheck(int, bool) override {}
    void paintRxPicture(const uint8_t* bottomUpRows) override;
    void receivedFrame(const uint8_t* bottomUpRows) override;
    void messageBox(const std::string&, const std::string&) override {}
    void showStatus(const std::string& text) override;
    void close() override;
    void quit() override { quit_ = true; }

    bool composeTxSquare(BottomUpImage& square) override;

  private:
    std::function<void()> closed_;
    // The square as sent, kept from one frame to the next.
    BottomUpImage square_;
    PictureHook pictureHook_;
    PictureHook frameHook_;
    bool quit_ = false;
    bool statusMuted_ = false;
    std::function<void()> beforeStatus_;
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
