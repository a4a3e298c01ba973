// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the headless station, which has no screen. The received picture is handed to a
// picture hook as it is painted, and each frame the lock completes to a frame hook (either
// writes it to a file). As the picture source it gives the picture it was shown, the dialog's
// grey where a smaller one leaves the 93 x 120 uncovered, with the caption it was told drawn in.
// The station's view is kept; message boxes show nothing; each new status message goes to
// standard error as a line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ports/capture.h"
#include "ports/events.h"
#include "ports/transmit_picture_source.h"
#include "ports/window.h"
#include "tx/caption.h"
#include "tx/picture_queue.h"

class HeadlessWindow : public WindowPort, public TransmitPictureSource {
  public:
    using PictureHook = std::function<void(const uint8_t* bottomUpRows)>;

    // closed runs when the window is closed (the station's Exit).
    explicit HeadlessWindow(std::function<void()> closed);

    // A 93 x 120 bottom-up picture (as loadTransmitImage makes) shown on the TX screen.
    void showTransmitPicture(const BottomUpImage& picture);
    // Pictures shown in turn, one for each frame sent as the queue says.
    void showTransmitQueue(std::vector<BottomUpImage> pictures, PictureQueue queue);
    void setPictureHook(PictureHook hook) { pictureHook_ = std::move(hook); }
    void setFrameHook(PictureHook hook) { frameHook_ = std::move(hook); }
    bool quitRequested() const { return quit_; }
    // The station's view as last published.
    const StationView& view() const { return view_; }
    // While muted, new status messages are not printed.
    void setStatusMuted(bool muted) { statusMuted_ = muted; }
    // Runs before a status line is printed, to take a progress line off the terminal.
    void setBeforeStatus(std::function<void()> before) { beforeStatus_ = std::move(before); }

    void showView(const StationView& view) override;
    void paintRxPicture(RxScreenRows rows) override;
    void receivedFrame(RxScreenRows rows) override;
    void messageBox(const std::string&, const std::string&) override {}
    void close() override;
    void quit() override { quit_ = true; }

    bool composeTxPicture(BottomUpImage& picture) override;
    void identify(const Identification& identification) override;

  private:
    std::function<void()> closed_;
    // The picture as shown, kept from one frame to the next.
    BottomUpImage shown_;
    std::vector<BottomUpImage> queued_;
    PictureQueue queue_;
    Caption caption_;
    PictureHook pictureHook_;
    PictureHook frameHook_;
    bool quit_ = false;
    StationView view_;
    bool statusMuted_ = false;
    // The number of the last status message printed or passed over.
    uint64_t messagesSeen_ = 0;
    std::function<void()> beforeStatus_;
};

// The headless station has no camera; its TX screen shows the picture to send.
class NoCapturePreview : public CapturePreview {
  public:
    void open() override {}
    void disconnect() override {}
    void showSourceDialog() override {}
    void showFormatDialog() override {}
};
